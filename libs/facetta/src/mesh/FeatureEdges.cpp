#include "mesh/FeatureEdges.h"

namespace Facetta {

bool collectFeatureEdges(const EdgeStorageI* storage, std::vector<PolyEdgeS>& edges) {
    edges.clear();
    if (!storage) return false;
    std::vector<std::int32_t> ids;
    if (storage->getAllIdOfEdge(ids) != 0) return false;
    for (std::int32_t id : ids) {
        EdgeAttributeU value;
        if (storage->getAttribute(id, 2, value, true) != 0) return false;
        if (value.intValue != 2 && value.intValue != 4) continue;
        PolyEdgeS edge;
        if (storage->getEdge(id, edge, true) != 0) return false;
        edges.push_back(edge);
    }
    return true;
}

} // namespace Facetta
