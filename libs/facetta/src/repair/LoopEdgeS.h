#pragma once

#include <cstdint>

namespace Facetta {

// One directed edge of a boundary loop. As a key only the undirected pair
// (smaller, larger) counts, so both directions of an edge are one key.
struct LoopEdgeS {
    std::int32_t smaller = -1;
    std::int32_t larger = -1;
    std::int32_t from = -1;
    std::int32_t to = -1;
    std::int32_t shell = 0;  // 0 when the loops were given
    std::int32_t loop = 0;   // index within the shell, or in the given list

    friend bool operator<(const LoopEdgeS& x, const LoopEdgeS& y) {
        return x.smaller < y.smaller || (x.smaller == y.smaller && x.larger < y.larger);
    }
};

} // namespace Facetta
