#pragma once
// The face-division peer behind plain arrays, so that CGAL stays in a
// translation unit of its own.

#include <array>
#include <utility>
#include <vector>

namespace dividerbench {

using Vec2 = std::array<double, 2>;
using Triangle = std::array<int, 3>;

// One face in its projection plane. Local indices: 0 to 2 the corners, 3 + k
// the k-th point; constraints are pairs of local indices.
struct FaceJob {
    std::array<Vec2, 3> corners;
    std::vector<Vec2> points;
    std::vector<std::pair<int, int>> constraints;
};

// The triangles of each job in local indices.
using FaceTriangles = std::vector<Triangle>;

// Whether a peer is compiled in.
bool haveCgal();

// Constrained Delaunay triangulation of every job with CGAL; the process CPU
// seconds of the triangulations and the copies of their triangles. Empty
// results without CGAL.
double cgalDivide(const std::vector<FaceJob>& jobs, std::vector<FaceTriangles>& out);

} // namespace dividerbench
