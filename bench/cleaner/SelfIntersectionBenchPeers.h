#pragma once
// The self-intersection peer behind plain arrays, so that CGAL stays in a
// translation unit of its own.

#include "SyntheticMesh.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace selfisectbench {

using FacePairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Whether CGAL, and its parallel mode, are compiled in.
bool haveCgal();
bool haveCgalParallel();

// The mesh in CGAL's form, made once per mesh outside the clock.
class CgalMesh;
struct CgalMeshDeleter {
    void operator()(CgalMesh* mesh) const;
};
std::unique_ptr<CgalMesh, CgalMeshDeleter> makeCgalMesh(const bench::SyntheticMesh& mesh);

// The intersecting face pairs by CGAL's self_intersections (face ids as the
// triangle indices of the synthetic mesh); parallel uses CGAL::Parallel_tag.
// Returns the seconds on the clock of the given thread count.
double cgalSelfIntersections(CgalMesh& mesh, bool parallel, int threads, FacePairs& pairs);

} // namespace selfisectbench
