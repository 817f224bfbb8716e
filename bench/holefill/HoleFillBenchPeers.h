#pragma once
// CGAL's triangulate_refine_and_fair_hole behind plain arrays, so that CGAL
// stays in a translation unit of its own.

#include "HoleFillBenchShapes.h"

namespace holefillbench {

// Whether CGAL is compiled in.
bool haveCgal();

// Fills the shape's hole in a CGAL surface mesh with refinement and fairing,
// restricting the triangulation to the loop's 3D Delaunay triangulation or
// not; the clock covers the fill only (process CPU seconds).
PatchReport cgalFill(const HoleShape& shape, bool delaunay);

} // namespace holefillbench
