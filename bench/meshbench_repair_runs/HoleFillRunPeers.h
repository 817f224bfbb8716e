#pragma once
// CGAL's hole filling behind plain arrays, so that CGAL stays in a
// translation unit of its own.

#include "RepairFixture.h"

namespace repairruns {

struct PeerFill {
    double seconds = 0.0;
    int holes = 0;     // border cycles found
    int filled = 0;    // cycles CGAL reported as filled
    bool closed = false;
};

bool haveCgal();

// Copies the mesh (timed), then fills every border cycle of the copy with
// triangulate_refine_and_fair_hole (timed); wall seconds.
PeerFill cgalFillAll(const repairfixture::Mesh& mesh);

} // namespace repairruns
