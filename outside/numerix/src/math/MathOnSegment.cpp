#include <numerix/MathematicalOperator.h>

#include "MathVec.h"

namespace Numerix {

using detail::V3;

bool MathematicalOperator::onLineSegment(const double* point, const double* start, const double* end,
                                         double tolerance, double* parameter, double* distance) {
    const V3 p = detail::load3(point);
    const V3 a = detail::load3(start);
    const V3 b = detail::load3(end);
    const V3 d = b - a;
    const double len2 = detail::norm2(d);
    const double toStart = detail::norm(p - a);
    double t = 0.0;
    double dist = toStart;
    if (len2 >= 1e-28) {
        const double toEnd = detail::norm(p - b);
        t = detail::clamp01(detail::dot(p - a, d) / len2);
        dist = t == 0.0 ? toStart : (t == 1.0 ? toEnd : detail::norm(p - (a + d * t)));
        // A point taken to sit at an end gets that end's parameter exactly.
        if (toStart <= tolerance && toStart <= toEnd)
            t = 0.0;
        else if (toEnd <= tolerance)
            t = 1.0;
    }
    if (parameter) *parameter = t;
    if (distance) *distance = dist;
    return dist <= tolerance;
}

bool MathematicalOperator::onLineSegment(const Point3& point, const Point3& start, const Point3& end,
                                         double tolerance, double* parameter, double* distance) {
    return onLineSegment(point.data(), start.data(), end.data(), tolerance, parameter, distance);
}

} // namespace Numerix
