// Curvature of curves and surfaces, relative orientation and point distribution of curves.
#include <vectora/GeometricOperator.h>

#include <cmath>
#include <limits>
#include <vector>

#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCurveFunctionI.h>

#include <vectora/EGeoReturn.h>

namespace Vectora {

namespace {

constexpr double kTiny = 1e-14;

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void cross3(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

} // namespace

int GeometricOperator::getCurvature(int dimension, const double* d1, const double* d2, double& curvature,
                                    double* normal)
{
    if (dimension == 3) {
        const double l = dot3(d1, d1);
        if (l < kTiny) {
            curvature = std::numeric_limits<double>::max();
            if (normal) normal[0] = normal[1] = normal[2] = 0.0;
            return eGeoSuccess;
        }
        double c[3];
        cross3(d1, d2, c);
        const double cLength = std::sqrt(dot3(c, c));
        curvature = cLength / (std::sqrt(l) * l);
        if (normal) {
            if (cLength < kTiny) {
                normal[0] = normal[1] = normal[2] = 0.0;
            } else {
                double n[3];
                cross3(c, d1, n);
                const double nLength = std::sqrt(dot3(n, n));
                for (int i = 0; i < 3; ++i) normal[i] = n[i] / nLength;
            }
        }
        return eGeoSuccess;
    }
    if (dimension == 2) {
        const double c = d1[0] * d2[1] - d1[1] * d2[0];
        const double l = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1]);
        if (l < kTiny) {
            curvature = std::numeric_limits<double>::max();
            if (normal) normal[0] = normal[1] = 0.0;
            return eGeoSuccess;
        }
        // Signed: positive when the curve turns left (counter-clockwise).
        curvature = c / (l * l * l);
        if (normal) {
            // Towards the centre of curvature: the part of d2 across d1.
            const double along = (d2[0] * d1[0] + d2[1] * d1[1]) / (l * l);
            const double n0 = d2[0] - along * d1[0];
            const double n1 = d2[1] - along * d1[1];
            const double nLength = std::sqrt(n0 * n0 + n1 * n1);
            if (std::fabs(c) < kTiny || nLength < kTiny) {
                normal[0] = normal[1] = 0.0;
            } else {
                normal[0] = n0 / nLength;
                normal[1] = n1 / nLength;
            }
        }
        return eGeoSuccess;
    }
    return eGeoNotSupported;
}

int GeometricOperator::getCurvature(int dimension, const Numerix::PointT<double, 3>& d1,
                                    const Numerix::PointT<double, 3>& d2, double& curvature,
                                    Numerix::PointT<double, 3>* normal)
{
    return getCurvature(dimension, d1.data(), d2.data(), curvature, normal ? normal->data() : nullptr);
}

int GeometricOperator::getCurvature(const Numerix::PointT<double, 2>& d1, const Numerix::PointT<double, 2>& d2,
                                    double& curvature, Numerix::PointT<double, 2>* normal)
{
    return getCurvature(2, d1.data(), d2.data(), curvature, normal ? normal->data() : nullptr);
}

int GeometricOperator::getCurvature(const double* su, const double* sv, const double* suu, const double* suv,
                                    const double* svv, double& k1, double& k2, double* direction1,
                                    double* direction2)
{
    double n[3];
    cross3(su, sv, n);
    const double nLength = std::sqrt(dot3(n, n));
    if (nLength < kTiny) return eGeoDegenerate;
    for (double& c : n) c /= nLength;

    const double e = dot3(su, su);
    const double f = dot3(su, sv);
    const double g = dot3(sv, sv);
    const double l = dot3(n, suu);
    const double m = dot3(n, suv);
    const double nn = dot3(n, svv);
    const double w = e * g - f * f;
    const double d = l * g + nn * e - 2.0 * f * m;

    if (std::fabs(w) < kTiny) {
        const double k = std::fabs(d) < kTiny ? 0.0 : (l * nn - m * m) / d;
        k1 = k;
        k2 = k;
        return eGeoOnAxis;
    }

    const double h = d / (2.0 * w);
    const double q = h * h - (l * nn - m * m) / w;
    const double r = q >= 0.0 ? std::sqrt(q) : 0.0;
    k1 = h + r;
    k2 = h - r;
    if (std::fabs(k1 - k2) < kTiny) return eGeoOnAxis;

    // Principal direction of curvature k as a combination of Su and Sv.
    auto direction = [&](double k, double* out) -> bool {
        const double a = m - k * f;
        const double b = l - k * e;
        double j = e * a * a - 2.0 * f * a * b + g * b * b;
        double cu = 0.0;
        double cv = 0.0;
        if (j >= kTiny) {
            cu = a;
            cv = -b;
        } else {
            const double c = nn - k * g;
            j = e * c * c - 2.0 * f * c * a + g * a * a;
            if (j < kTiny) return false;
            cu = c;
            cv = -a;
        }
        const double s = 1.0 / std::sqrt(j);
        for (int i = 0; i < 3; ++i) out[i] = (cu * su[i] + cv * sv[i]) * s;
        return true;
    };

    if (direction1 && !direction(k1, direction1)) return eGeoOnAxis;
    if (direction2 && !direction(k2, direction2)) return eGeoOnAxis;
    return eGeoSuccess;
}

int GeometricOperator::getCurvature(const Numerix::PointT<double, 3>& su, const Numerix::PointT<double, 3>& sv,
                                    const Numerix::PointT<double, 3>& suu, const Numerix::PointT<double, 3>& suv,
                                    const Numerix::PointT<double, 3>& svv, double& k1, double& k2,
                                    Numerix::PointT<double, 3>* direction1, Numerix::PointT<double, 3>* direction2)
{
    return getCurvature(su.data(), sv.data(), suu.data(), suv.data(), svv.data(), k1, k2,
                        direction1 ? direction1->data() : nullptr, direction2 ? direction2->data() : nullptr);
}

int GeometricOperator::getOrientation(const GeoCurveFunctionI& curve1, const Numerix::RangeT<double>& range1,
                                      const GeoCurveFunctionI& curve2, const Numerix::RangeT<double>& range2,
                                      Numerix::EDirection& direction)
{
    constexpr int kSteps = 30;
    const double w1 = std::fabs(range1.getUpper() - range1.getLower()) / kSteps;
    const double w2 = std::fabs(range2.getUpper() - range2.getLower()) / kSteps;
    double forward = 0.0;
    double reverse = 0.0;
    int status = eGeoSuccess;
    for (int i = 0; i <= kSteps; ++i) {
        Numerix::PointT<double, 3> a, b, c;
        status = curve1.evalPoint(range1.getLower() + i * w1, a);
        if (status < 0) return status;
        status = curve2.evalPoint(range2.getLower() + i * w2, b);
        if (status < 0) return status;
        status = curve2.evalPoint(range2.getUpper() - i * w2, c);
        if (status < 0) return status;
        forward += a.distance(b);
        reverse += a.distance(c);
    }
    direction = forward > reverse ? Numerix::eBackward : Numerix::eForward;
    return status;
}

int GeometricOperator::getDistributionPatternOfCurve(const GeoCurveFunctionI& curve,
                                                     const Numerix::RangeT<double>& range, double tolerance,
                                                     Numerix::EDistributionPattern& pattern,
                                                     Numerix::PointT<double, 3>& point1,
                                                     Numerix::PointT<double, 3>& point2,
                                                     Numerix::PointT<double, 3>* direction, int sampleCount)
{
    if (sampleCount < 2) return eGeoOutOfRange;
    const double lo = range.getLower();
    const double hi = range.getUpper();
    const double step = std::fabs(hi - lo) / (sampleCount - 1);
    std::vector<Numerix::PointT<double, 3>> samples(static_cast<std::size_t>(sampleCount));
    for (int i = 0; i < sampleCount; ++i) {
        const double t = i == sampleCount - 1 ? hi : lo + i * step;
        samples[i].setZero();
        const int status = curve.evalPoint(t, samples[i]);
        if (status < 0) return status;
    }
    if (Numerix::MathematicalOperator::getDistributionPatternByLSM(samples, tolerance, pattern, point1, point2) < 0)
        return eGeoFailed;
    if (pattern == Numerix::ePatternLine && direction) {
        Numerix::PointT<double, 3> d;
        if (curve.evalDeriv1((lo + hi) * 0.5, d, -1) < 0) {
            direction->setZero();
        } else {
            d.normalize();
            *direction = d;
        }
    }
    return eGeoSuccess;
}

} // namespace Vectora
