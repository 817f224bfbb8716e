#pragma once
// CGAL's counts of the defects the cleaner's check looks for, behind plain
// arrays, so that CGAL stays in a translation unit of its own.

#include "RepairFixture.h"

namespace repairruns {

struct PeerCheck {
    double seconds = 0.0;
    int borderCycles = 0;         // holes
    int nonManifoldVertices = 0;  // pinched vertices
    int intersectingPairs = 0;    // pairs of faces that cross
};

bool haveCgalCheck();

// Builds a surface mesh (not timed), then counts border cycles, non-manifold
// vertices and self-intersecting face pairs (timed); wall seconds.
PeerCheck cgalCheck(const repairfixture::Mesh& mesh);

} // namespace repairruns
