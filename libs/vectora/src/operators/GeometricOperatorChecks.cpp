// Checks that work on samples: polygon orientation, degenerate curves and
// surfaces that may close on themselves.
#include <vectora/GeometricOperator.h>

#include <cmath>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveEvaluatorI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

Numerix::ERotationType GeometricOperator::getRotationType(const std::vector<Point2>& points)
{
    if (points.size() < 2) return Numerix::eRotationUndefined;
    double twiceArea = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point2& a = points[k];
        const Point2& b = points[(k + 1) % points.size()];
        twiceArea += a[0] * b[1] - b[0] * a[1];
    }
    return twiceArea >= 0.0 ? Numerix::eCounterClockwise : Numerix::eClockwise;
}

namespace {

// Six samples over the range, the last exactly at its end; -101 when they
// all lie within the tolerance of one point.
template <typename Eval>
int checkSixSamples(const Numerix::RangeT<double>& range, double tolerance, Eval eval)
{
    std::vector<Point3> samples(6, Point3(0.0, 0.0, 0.0));
    const double step = std::fabs(range.getUpper() - range.getLower()) / 5.0;
    int status = eGeoSuccess;
    for (int i = 0; i < 6; ++i) {
        const double t = i == 5 ? range.getUpper() : range.getLower() + i * step;
        status = eval(t, samples[i].data());
        if (status < 0) return status;
    }
    Numerix::EDistributionPattern pattern = Numerix::ePatternSpatial;
    Point3 p1, p2;
    if (Numerix::MathematicalOperator::getDistributionPatternByLSM(samples, tolerance, pattern, p1, p2) < 0 ||
        pattern == Numerix::ePatternPoint)
        return eGeoDegenerate;
    return status;
}

} // namespace

int GeometricOperator::checkDegenerate(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                       double tolerance)
{
    return checkSixSamples(range, tolerance, [&curve](double t, double* p) { return curve.evalPoint(t, p); });
}

int GeometricOperator::checkDegenerate(const GeoCurveEvaluatorI& evaluator, const Numerix::RangeT<double>& range,
                                       double tolerance)
{
    return checkSixSamples(range, tolerance,
                           [&evaluator](double t, double* p) { return evaluator.getPoint(t, p); });
}

int GeometricOperator::isPossiblyClosed(const GeoSurfaceFunctionI& surface, double tolerance,
                                        ESurfaceParameter direction, const Numerix::AABBT<double, 2>& uvBox,
                                        bool& closed, const std::vector<Numerix::AABBT<double, 2>>* excluded)
{
    closed = false;
    const double umin = uvBox.getMin()[0], vmin = uvBox.getMin()[1];
    const double umax = uvBox.getMax()[0], vmax = uvBox.getMax()[1];
    const bool inU = direction == eParameterU;
    auto isExcluded = [&](const Point2& uv) {
        if (!excluded) return false;
        for (const auto& box : *excluded)
            if (box.contains(uv)) return true;
        return false;
    };
    int status = eGeoSuccess;
    int closedCount = 0, openCount = 0;
    for (int k = 0; k < 15; ++k) {
        Point2 a, b, m;
        if (inU) {
            const double v = vmin + (vmax - vmin) * k / 15.0;
            a = Point2(umin, v);
            b = Point2(umax, v);
            m = Point2((umin + umax) * 0.5, v);
        } else {
            const double u = umin + (umax - umin) * k / 15.0;
            a = Point2(u, vmin);
            b = Point2(u, vmax);
            m = Point2(u, (vmin + vmax) * 0.5);
        }
        if (isExcluded(a) || isExcluded(b)) continue;
        Point3 pa, pb, pm;
        for (auto [uv, p] : {std::pair{&a, &pa}, std::pair{&b, &pb}, std::pair{&m, &pm}}) {
            status = surface.evalPoint((*uv)[0], (*uv)[1], p->data());
            if (status < 0) return status;
        }
        const bool looksClosed =
            pa.squaredDistance(pb) < tolerance * tolerance && (pb - pm).dot(pm - pa) < 1e-14;
        if (looksClosed) {
            if (++closedCount == 7) {
                closed = true;
                return status;
            }
        } else if (++openCount == 7) {
            return status;
        }
    }
    return status;
}

} // namespace Vectora
