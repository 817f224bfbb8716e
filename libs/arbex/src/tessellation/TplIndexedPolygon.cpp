#include "tessellation/TplIndexedPolygon.h"

#include <numerix/ERotationType.h>

#include <cmath>
#include <cstddef>

namespace Arbex {

int getIndexedPolygonRotationType(const std::vector<Numerix::PointT<double, 2>>& points,
                                  const std::vector<int>& polygon, double tolerance) {
    if (polygon.size() < 3) return Numerix::eRotationUndefined;
    for (int i : polygon)
        if (i < 0 || static_cast<std::size_t>(i) >= points.size()) return Numerix::eRotationUndefined;
    // Twice the signed area (shoelace), closing pair included.
    double twice = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const auto& a = points[static_cast<std::size_t>(polygon[k])];
        const auto& b = points[static_cast<std::size_t>(polygon[(k + 1) % polygon.size()])];
        twice += a[0] * b[1] - a[1] * b[0];
    }
    if (std::fabs(twice) < tolerance) return Numerix::eRotationUndefined;
    return twice >= 0.0 ? Numerix::eCounterClockwise : Numerix::eClockwise;
}

} // namespace Arbex
