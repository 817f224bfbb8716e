#include "mesh/PolyResultOffset.h"

namespace Facetta {

int PolyResultOffset::getStatus() const { return m_status; }
void PolyResultOffset::setStatus(int status) { m_status = status; }

bool PolyResultOffset::getPolyHedron(PolyHedronI*& mesh) const {
    if (!m_mesh) return false;
    mesh = m_mesh;
    return true;
}

bool PolyResultOffset::setPolyHedron(PolyHedronI*& mesh) {
    m_mesh = mesh;
    return true;
}

double PolyResultOffset::getOffsetValue() const { return m_offset; }
void PolyResultOffset::setOffsetValue(double value) { m_offset = value; }
bool PolyResultOffset::hasSourcePolyHedron() const { return m_source != nullptr; }

bool PolyResultOffset::setSourcePolyHedron(PolyHedronI* mesh) {
    m_source = mesh;
    return true;
}

ResultOffsetI* createResultOffset() { return new PolyResultOffset(); }

} // namespace Facetta
