#include "mesh/PolyResultRemeshing.h"

#include "mesh/FeatureEdges.h"

namespace Facetta {

int PolyResultRemeshing::getStatus() const { return m_status; }
void PolyResultRemeshing::setStatus(int status) { m_status = status; }

bool PolyResultRemeshing::getPolyHedron(PolyHedronI*& mesh) const {
    if (!m_mesh) return false;
    mesh = m_mesh;
    return true;
}

bool PolyResultRemeshing::getFeatureEdges(std::vector<PolyEdgeS>& edges) const {
    return collectFeatureEdges(m_storage.get(), edges);
}

bool PolyResultRemeshing::getVerticesOfEdges(std::vector<std::int32_t>& vertexIds) const {
    return m_storage && m_storage->getVerticesIncludedInEdges(vertexIds) == 0;
}

bool PolyResultRemeshing::getFacesAroundEdges(std::vector<std::int32_t>& faceIds) const {
    return m_storage && m_mesh && m_storage->getFacesIncludedInEdges(m_mesh, faceIds) == 0;
}

} // namespace Facetta
