#pragma once

#include <cstdint>
#include <map>

#include <facetta/PolyEdgeS.h>

namespace Facetta {

// One edge of a divided face with the vertices placed on it, ordered by their
// parameter from the edge's larger-id end (0) to its smaller-id end (1).
// Callers divide the neighbouring faces of the edge by the same vertices.
struct EdgeDivisionS {
    PolyEdgeS edge;
    std::map<double, std::int32_t> vertices;
};

} // namespace Facetta
