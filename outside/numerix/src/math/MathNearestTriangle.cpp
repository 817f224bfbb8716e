#include <numerix/MathematicalOperator.h>

#include <cmath>
#include <limits>

namespace Numerix {

int MathematicalOperator::getNearestPointOnTriangle(const double* point, const double* a, const double* b,
                                                    const double* c, double* nearest, double& distance) {
    if (!point || !a || !b || !c || !nearest) return eMathInvalidArgument;
    double squared = std::numeric_limits<double>::infinity();
    const int status = updateNearestPointOnTriangle(point, a, b, c, nearest, squared);
    if (status != 0) return status < 0 ? status : eMathNoSolution;
    distance = std::sqrt(squared);
    return 0;
}

double MathematicalOperator::getPerpendicularSquareDistance(const double* point, const double* a, const double* b) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {point[0] - a[0], point[1] - a[1], point[2] - a[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(dd > 0.0)) return vv;
    const double t = v[0] * d[0] + v[1] * d[1] + v[2] * d[2];
    const double r = vv - t * t / dd;
    return r > 0.0 ? r : 0.0;
}

} // namespace Numerix
