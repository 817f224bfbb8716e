#pragma once
// The CGAL check chain of the cleaner-pass rows behind plain arrays, so that
// CGAL stays in a translation unit of its own.

#include "SyntheticMesh.h"

#include <memory>
#include <string>
#include <vector>

namespace cleanerpassbench {

// Whether CGAL is compiled in.
bool haveCgal();

// The mesh in CGAL's form, made once per mesh outside the clock. A face the
// halfedge structure cannot hold (a second fan at an interior vertex, an
// edge of more than two faces) is left out and counted in rejected.
class CgalMesh;
struct CgalMeshDeleter {
    void operator()(CgalMesh* mesh) const;
};
std::unique_ptr<CgalMesh, CgalMeshDeleter> makeCgalMesh(const bench::SyntheticMesh& mesh, int& rejected);

// The checks of the chain, in the order the whole chain runs them.
std::vector<std::string> cgalCheckNames();

// Runs check `index` of cgalCheckNames(), or the whole chain when index is
// negative, on one thread. Returns the seconds on the process CPU clock;
// found is the check's count (the sum of the counts for the whole chain).
double runCgalCheck(CgalMesh& mesh, int index, long long& found);

} // namespace cleanerpassbench
