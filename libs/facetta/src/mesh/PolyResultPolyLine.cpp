#include "mesh/PolyResultPolyLine.h"

namespace Facetta {

int PolyResultPolyLine::getStatus() const { return m_status; }
void PolyResultPolyLine::setStatus(int status) { m_status = status; }
bool PolyResultPolyLine::takePolyLine(PolyLineI*&) { return false; }

void PolyResultPolyLine::setPolyLine(PolyLineI* line) {
    if (line) m_line = line;
}

} // namespace Facetta

Facetta::ResultPolyLineI* createResultPolyLine() { return new Facetta::PolyResultPolyLine(); }

void deleteResultPolyLine(Facetta::ResultPolyLineI* result) { delete result; }
