#pragma once

#include "repair/LoopEdgeS.h"

#include <cstdint>
#include <map>

namespace Facetta {

// A long edge with the junction vertices found on it: parameter (0 at the
// edge's from, 1 at its to; exactly 0 or 1 for a vertex at an end) to vertex
// id, equal parameters in the order they were found.
struct TJEdgeDataS {
    LoopEdgeS edge;
    std::multimap<double, std::int32_t> junctions;
};

} // namespace Facetta
