#pragma once

#include <cstdint>
#include <vector>

#include <numerix/AABBT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// A place where marching along a surface/surface intersection could not go
// on (touching surfaces, crossing branches), as a uv box on each surface.
struct VECTORA_EXPORT IntersectionSurfaceSingularS {
    bool isValid = true;
    std::int64_t id = 0;  // index in its vector when created
    Numerix::AABBT<double, 2> box1;
    Numerix::AABBT<double, 2> box2;
    std::vector<std::int64_t> curveIds;  // curves whose front or back stopped here
    std::int32_t pointId = -1;           // located singular point in the store, or -1
};

} // namespace Vectora
