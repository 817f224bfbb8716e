#pragma once
// CGAL's corefinement behind plain arrays, so that CGAL stays in a
// translation unit of its own.

#include "BooleanTestMeshes.h"

#include <memory>

namespace booleanbench {

// Whether CGAL is compiled in.
bool haveCgal();

// The two operands as CGAL surface meshes, made once per pair outside the clock.
class CgalPair;
struct CgalPairDeleter {
    void operator()(CgalPair* pair) const;
};
std::unique_ptr<CgalPair, CgalPairDeleter> makeCgalPair(const booltest::SolidPair& pair);

struct CgalRun {
    bool done = false;       // corefine_and_compute_union reported success
    double seconds = 0.0;    // process CPU time of the corefinement alone
    booltest::Solid result;  // the union as plain arrays
};

// CGAL's union of the pair by corefinement; the operands are copied outside
// the clock because corefinement changes them.
CgalRun cgalUnion(const CgalPair& pair);

} // namespace booleanbench
