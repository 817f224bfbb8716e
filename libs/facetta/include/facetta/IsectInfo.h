#pragma once

#include <numerix/PointT.h>

#include <cstdint>

namespace Facetta {

// One pair of intersecting triangles of a mesh: faceA is the face whose
// search found the pair. A coplanar pair overlaps in its common plane and has
// no segment (both points zero); any other pair meets along the segment from
// point1 to point2. vertex1 and vertex2 are the mesh vertices of the two ends
// once a correction has built them in (-1 until then); excluded marks a
// segment that the correction leaves out.
struct IsectInfo {
    std::int32_t faceA = -1;
    std::int32_t faceB = -1;
    bool coplanar = false;
    bool excluded = false;
    Numerix::PointT<double, 3> point1{0.0, 0.0, 0.0};
    Numerix::PointT<double, 3> point2{0.0, 0.0, 0.0};
    std::int32_t vertex1 = -1;
    std::int32_t vertex2 = -1;
};

} // namespace Facetta
