// Centroid of a point set for MathematicalOperator.

#include <numerix/MathematicalOperator.h>

namespace Numerix {

EMathReturn MathematicalOperator::getGravityPoint(const std::vector<Point3>& points, Point3& gravity) {
    if (points.empty()) return eMathInvalidArgument;
    double sum[3] = {0.0, 0.0, 0.0};
    for (const Point3& p : points)
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
    const double n = static_cast<double>(points.size());
    gravity = Point3(sum[0] / n, sum[1] / n, sum[2] / n);
    return eMathSuccess;
}

} // namespace Numerix
