// Intersection of a planar cubic with a line by tangent-line steps.
#include <vectora/GeometricOperator.h>

#include <cmath>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>

namespace Vectora {

int GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(const double* linePoint,
                                                                 const double* lineDirection,
                                                                 const double (*coefficients)[4], double t0,
                                                                 double tolerance, EPointType pointType, double* out,
                                                                 std::uint64_t maxSteps,
                                                                 const Numerix::RangeT<double>* range)
{
    const double eps = tolerance * 0.01;
    auto point = [&](double t, double* x) {
        for (int r = 0; r < 2; ++r) {
            const double* c = coefficients[r];
            x[r] = c[0] + t * (c[1] + t * (c[2] + t * c[3]));
        }
    };
    auto tangent = [&](double t, double* d) {
        for (int r = 0; r < 2; ++r) {
            const double* c = coefficients[r];
            d[r] = c[1] + t * (2.0 * c[2] + t * 3.0 * c[3]);
        }
    };
    auto write = [&](double t, const double* x) {
        if (pointType == ePlanePoint) {
            out[0] = x[0];
            out[1] = x[1];
        } else if (pointType == eParameter) {
            out[0] = t;
        }
    };
    auto nearLinePoint = [&](const double* x) {
        const double dx = x[0] - linePoint[0], dy = x[1] - linePoint[1];
        return dx * dx + dy * dy < tolerance * tolerance;
    };

    double t = t0;
    double previous[2] = {1e14, 1e14};
    double x[2];
    double d[2];
    for (std::uint64_t step = 0; step < maxSteps; ++step) {
        point(t, x);
        tangent(t, d);
        if (std::fabs(x[0] - previous[0]) < eps && std::fabs(x[1] - previous[1]) < eps) {
            write(t, x);
            return eGeoSuccess;
        }
        previous[0] = x[0];
        previous[1] = x[1];
        double along = 0.0;
        double hit[2];
        if (Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLines(x, d, linePoint, lineDirection, hit,
                                                                            &along, nullptr) < 0) {
            if (!nearLinePoint(x)) return eGeoFailed;
            write(t, x);
            return eGeoNotConverged;
        }
        t += along;
        if (range && (t >= range->getUpper() || t <= range->getLower())) {
            t = t >= range->getUpper() ? range->getUpper() : range->getLower();
            point(t, x);
            if (!nearLinePoint(x)) return eGeoFailed;
            write(t, x);
            return eGeoSuccess;
        }
    }
    point(t, x);
    write(t, x);
    return eGeoNotConverged;
}

} // namespace Vectora
