#include "mesh/PolyResultBoolean.h"

#include <facetta/PolyHedronI.h>

namespace Facetta {

PolyResultBoolean::~PolyResultBoolean() = default;

int PolyResultBoolean::getStatus() const { return m_status; }
void PolyResultBoolean::setStatus(int status) { m_status = status; }
int PolyResultBoolean::getOutputMode() const { return m_outputMode; }

bool PolyResultBoolean::takePolyHedron(std::unique_ptr<PolyHedronI>& mesh) {
    if (!m_mesh) return false;
    mesh = std::move(m_mesh);
    return true;
}

void PolyResultBoolean::setPolyHedron(std::unique_ptr<PolyHedronI> mesh) { m_mesh = std::move(mesh); }

} // namespace Facetta
