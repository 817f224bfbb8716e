#include "mesh/PolyResultSimplification.h"

#include "mesh/FeatureEdges.h"

namespace Facetta {

int PolyResultSimplification::getStatus() const { return m_status; }
void PolyResultSimplification::setStatus(int status) { m_status = status; }

bool PolyResultSimplification::getPolyHedron(PolyHedronI*& mesh) const {
    if (!m_mesh) return false;
    mesh = m_mesh;
    return true;
}

bool PolyResultSimplification::getFeatureEdges(std::vector<PolyEdgeS>& edges) const {
    return collectFeatureEdges(m_storage.get(), edges);
}

double PolyResultSimplification::getReductionRate() const { return m_reduction; }

} // namespace Facetta
