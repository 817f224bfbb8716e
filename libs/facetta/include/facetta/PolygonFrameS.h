#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {

// The edges of one face as indices into an edge list: entry k is the edge from
// corner k to corner k + 1 (the last entry closes the face).
struct PolygonFrameS {
    std::vector<std::int32_t> edgeIds;
};

} // namespace Facetta
