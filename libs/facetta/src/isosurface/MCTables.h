#pragma once

#include <facetta/FacettaExport.h>

#include <array>
#include <cstdint>

namespace Facetta {

// Marching-cubes tables for the usual corner and edge numbering of a cube:
// corner k sits at kCornerOffset[k] (x, y, z in cells), edge e joins corners
// kEdgeCorners[e][0] and kEdgeCorners[e][1]. A case is a byte whose bit k is
// set when corner k is positive (outside); the triangles of a case face the
// positive corners.
class FACETTA_EXPORT MCTables {
public:
    static constexpr int kCornerOffset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

    // Bit e set when the corners of edge e differ in the case.
    static int crossedEdges(std::uint8_t c);
    // Up to five triangles as edge triples, -1 after the last entry.
    static const std::array<int, 16>& triangles(std::uint8_t c);
    // Three times the number of triangles.
    static int triangleEntries(std::uint8_t c);
    // Separate surface pieces: triangles sharing an edge number are one piece.
    static int pieces(std::uint8_t c);
};

} // namespace Facetta
