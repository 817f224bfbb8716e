// Intersection points of 2D curves, of a line or plane with a surface or a
// curve, of a curve or an iso-parameter curve with a surface, and the line
// of two planes.
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>

#include <numerix/MathematicalOperator.h>
#include <numerix/PointT.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoIsoParametricUVCurveFunction.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "intersection/IntersectionMath.h"

namespace Vectora {

using namespace IntersectionMath;
using Numerix::MathematicalOperator;

namespace {

int evalCurve(const GeoCurveFunctionI& curve, double t, int order, double* record)
{
    Numerix::PointT<double, 3> rows[3];
    const int s = curve.evalDerivatives(rows, t, order, -1);
    if (s < 0) return s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) record[3 * r + c] = r <= order ? rows[r][c] : 0.0;
    return s;
}

int evalSurface(const GeoSurfaceFunctionI& surface, double u, double v, int order, double* record)
{
    Numerix::PointT<double, 3> rows[6];
    const int s = surface.evalDerivatives(rows, u, v, order, -1, -1);
    if (s < 0) return s;
    const int count = order >= 2 ? 6 : (order == 1 ? 3 : 1);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) record[3 * r + c] = r < count ? rows[r][c] : 0.0;
    return s;
}

// Solves a x = b for a 3x3 matrix given by columns; false when |det| < 1e-14.
bool solveColumns(const double* c0, const double* c1, const double* c2, const double* b, double* x)
{
    double t[3];
    cross3(c1, c2, t);
    const double det = dot3(c0, t);
    if (std::fabs(det) < kTiny) return false;
    x[0] = dot3(b, t) / det;
    cross3(b, c2, t);
    x[1] = dot3(c0, t) / det;
    cross3(c1, b, t);
    x[2] = dot3(c0, t) / det;
    return true;
}

// Symmetric 3x3 solve H x = -g by the adjugate; false when |det| < 1e-14.
bool solveSymmetric(const double* h, const double* g, double* x)
{
    const double h11 = h[0], h12 = h[1], h13 = h[2], h22 = h[3], h23 = h[4], h33 = h[5];
    const double a11 = h22 * h33 - h23 * h23, a12 = h13 * h23 - h12 * h33, a13 = h12 * h23 - h13 * h22;
    const double a22 = h11 * h33 - h13 * h13, a23 = h12 * h13 - h11 * h23, a33 = h11 * h22 - h12 * h12;
    const double det = h11 * a11 + h12 * a12 + h13 * a13;
    if (std::fabs(det) < kTiny) return false;
    x[0] = -(a11 * g[0] + a12 * g[1] + a13 * g[2]) / det;
    x[1] = -(a12 * g[0] + a22 * g[1] + a23 * g[2]) / det;
    x[2] = -(a13 * g[0] + a23 * g[1] + a33 * g[2]) / det;
    return true;
}

// Newton step (du, dv, dt) of half the squared distance |S - C|^2.
bool newtonCurveSurfaceStep(const double* s, const double* c, int order, double* step)
{
    const double* su = s + 3;
    const double* sv = s + 6;
    const double* c1 = c + 3;
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = s[i] - c[i];
    const double g[3] = {dot3(d, su), dot3(d, sv), -dot3(d, c1)};
    double h[6] = {dot3(su, su), dot3(su, sv), -dot3(su, c1), dot3(sv, sv), -dot3(sv, c1), dot3(c1, c1)};
    if (order >= 2) {
        h[0] += dot3(d, s + 9);
        h[1] += dot3(d, s + 12);
        h[3] += dot3(d, s + 15);
        h[5] -= dot3(d, c + 6);
    }
    return solveSymmetric(h, g, step);
}

// Tangential residual of a curve point C against a surface point S:
// ((S - C).C')^2 / |C'|^2 plus the part of C - S in the tangent plane.
bool tangentialResidual(const double* s, const double* c, double& e)
{
    const double* c1 = c + 3;
    const double l = dot3(c1, c1);
    double n[3];
    cross3(s + 3, s + 6, n);
    if (l < kTiny || absSum3(n) < kTiny) return false;
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = c[i] - s[i];
    const double along = -dot3(d, c1);
    const double k = dot3(d, n) / dot3(n, n);
    double w[3];
    for (int i = 0; i < 3; ++i) w[i] = d[i] - k * n[i];
    e = along * along / l + dot3(w, w);
    return true;
}

// The records and the convergence test shared by the iterations of a curve
// (or iso-parameter curve) against a surface: S, Su, Sv, Suu, Suv, Svv and
// C, C', C'', the points of the step before, and whether that step was a
// tangential one.
struct CurveSurfaceTrack {
    enum Outcome { kConverged, kStalled, kMoving };

    double s[18] = {};
    double c[9] = {};
    double previousC[3] = {kFar, kFar, kFar};
    double previousS[3] = {kFar, kFar, kFar};
    bool tangentialKind = false;

    // Fills S with the surface's evaluation and then C with evalCurve(); a
    // negative status of either is returned as it is; otherwise `last` takes
    // the surface's status, or the curve's when that is not 0.
    template <typename EvalCurve>
    static int refresh(int surfaceStatus, EvalCurve evalCurve, int& last)
    {
        if (surfaceStatus < 0) return surfaceStatus;
        last = surfaceStatus;
        const int curveStatus = evalCurve();
        if (curveStatus < 0) return curveStatus;
        if (curveStatus != eGeoSuccess) last = curveStatus;
        return eGeoSuccess;
    }

    // Moves every parameter by its pending step and clears the steps.
    static void advance(double& t, double& dt, double& u, double& du, double& v, double& dv)
    {
        t += dt;
        u += du;
        v += dv;
        dt = du = dv = 0.0;
    }

    // Called with both records fresh: converged when neither point moved by
    // eps or the residual fell below eps^2; stalled when the tangential
    // residual cannot be formed; otherwise the points become the previous
    // ones and the next step starts as a direct one.
    Outcome settle(double eps)
    {
        if (hasSettled(3, c, previousC, eps) && hasSettled(3, s, previousS, eps)) return kConverged;
        double e = 0.0;
        if (tangentialKind) {
            if (!tangentialResidual(s, c, e)) return kStalled;
        } else {
            e = IntersectionMath::squaredDistance(3, c, s);
        }
        if (e < eps * eps) return kConverged;
        copy(3, c, previousC);
        copy(3, s, previousS);
        tangentialKind = false;
        return kMoving;
    }

    // The step (du, dv, dt) with S + Su du + Sv dv = C + C' dt; false when
    // singular or when a part exceeds its limit.
    bool directStep(double uLimit, double vLimit, double tLimit, double* x) const
    {
        double minusC1[3] = {-c[3], -c[4], -c[5]};
        double rhs[3] = {c[0] - s[0], c[1] - s[1], c[2] - s[2]};
        const bool solved = solveColumns(s + 3, s + 6, minusC1, rhs, x);
        return solved && !(std::fabs(x[0]) > uLimit || std::fabs(x[1]) > vLimit || std::fabs(x[2]) > tLimit);
    }

    // Writes the points or the parameters as asked; the squared distance.
    double write(EPointType pointType, double t, double u, double v, double* out1, double* out2,
                 double* squaredDistance) const
    {
        const double d2 = IntersectionMath::squaredDistance(3, s, c);
        if (pointType == eSpacePoint) {
            copy(3, c, out1);
            copy(3, s, out2);
        } else if (pointType == ePlanePoint || pointType == eParameter) {
            out1[0] = t;
            out2[0] = u;
            out2[1] = v;
        }
        if (squaredDistance) *squaredDistance = d2;
        return d2;
    }
};

void clampInto(double value, double& step, double lo, double hi, bool* hitLow, bool* hitHigh)
{
    if (value + step > hi) {
        step = hi - value;
        if (hitHigh) *hitHigh = true;
    } else if (value + step < lo) {
        step = lo - value;
        if (hitLow) *hitLow = true;
    }
}

} // namespace

// ---- 1. Two 2D curves ----------------------------------------------------

int GeometricOperator::get2DCurveIntersectionPnt(const GeoCurveFunctionI& curve1, const GeoCurveFunctionI& curve2,
                                                 double t1, double t2, double tolerance, EPointType pointType,
                                                 double* out1, double* out2, std::uint64_t maxIterations,
                                                 const Numerix::RangeT<double>* range1,
                                                 const Numerix::RangeT<double>* range2, double* squaredDistance)
{
    const double eps = tolerance * 0.01;
    double t[2] = {t1, t2};
    const GeoCurveFunctionI* curves[2] = {&curve1, &curve2};
    const Numerix::RangeT<double>* ranges[2] = {range1, range2};
    double rec[2][9] = {};
    double previous[2][2] = {{kFar, kFar}, {kFar, kFar}};
    bool settled[2] = {false, false};
    int last = eGeoSuccess;

    auto write = [&]() {
        if (pointType == ePlanePoint) {
            copy(2, rec[0], out1);
            copy(2, rec[1], out2);
        } else if (pointType == eParameter) {
            out1[0] = t[0];
            out2[0] = t[1];
        }
        if (squaredDistance) *squaredDistance = IntersectionMath::squaredDistance(2, rec[0], rec[1]);
    };
    auto finalCheck = [&]() {
        if (!(IntersectionMath::squaredDistance(2, rec[0], rec[1]) < tolerance * tolerance)) return int(eGeoFailed);
        write();
        return settled[0] && settled[1] ? last : int(eGeoNotConverged);
    };

    for (std::uint64_t i = 0; i < maxIterations; ++i) {
        for (int k = 0; k < 2; ++k) {
            const int s = evalCurve(*curves[k], t[k], 1, rec[k]);
            if (s < 0) return s;
            last = s;
            if (!settled[k] && hasSettled(2, rec[k], previous[k], eps)) settled[k] = true;
            copy(2, rec[k], previous[k]);
        }
        if (settled[0] && settled[1]) return finalCheck();
        if (settled[0] || settled[1]) {
            // The moving curve takes a foot step towards the settled point.
            const int m = settled[0] ? 1 : 0;
            const double* p = rec[1 - m];
            const double* c1 = rec[m] + 3;
            const double l = dot(2, c1, c1);
            if (l < kTiny) return finalCheck();
            t[m] += ((p[0] - rec[m][0]) * c1[0] + (p[1] - rec[m][1]) * c1[1]) / l;
        } else {
            double hit[2], s = 0.0, r = 0.0;
            if (MathematicalOperator::getIntersectionPointOfTwo2DLines(rec[0], rec[0] + 3, rec[1], rec[1] + 3, hit,
                                                                       &s, &r) < 0)
                return finalCheck();
            t[0] += s;
            t[1] += r;
        }
        for (int k = 0; k < 2; ++k) {
            if (!ranges[k]) continue;
            if (t[k] >= ranges[k]->getUpper() || t[k] <= ranges[k]->getLower()) {
                t[k] = t[k] >= ranges[k]->getUpper() ? ranges[k]->getUpper() : ranges[k]->getLower();
                double p[3] = {0, 0, 0};
                const int s = curves[k]->evalPoint(t[k], p);
                if (s < 0) return s;
                copy(2, p, rec[k]);
                settled[k] = true;
            }
        }
        if (settled[0] && settled[1]) return finalCheck();
    }
    write();
    return eGeoNotConverged;
}

// ---- 3. Line and surface ---------------------------------------------------

int GeometricOperator::getIntersectionPnt(const double* linePoint, const double* lineDirection,
                                          const GeoSurfaceFunctionI& surface, const double* startUV,
                                          double tolerance, EPointType pointType, double* out,
                                          std::uint64_t maxIterations, const Numerix::AABBT<double, 2>* uvBox,
                                          double* squaredDistance)
{
    const double eps = tolerance * 0.01;
    double u = startUV[0], v = startUV[1], du = 0.0, dv = 0.0;
    double previous[3] = {kFar, kFar, kFar};
    double s[3], su[3], sv[3];
    int last = eGeoSuccess;
    bool converged = false;
    bool evaluated = false;
    for (std::uint64_t i = 0; i < maxIterations; ++i) {
        const int st = surface.evalDeriv1(u + du, v + dv, s, su, sv, -1, -1);
        if (st < 0) return st;
        last = st;
        evaluated = true;
        if (hasSettled(3, s, previous, eps)) {
            u += du;
            v += dv;
            converged = true;
            break;
        }
        copy(3, s, previous);
        double n[3];
        cross3(su, sv, n);
        const double len = std::sqrt(dot3(n, n));
        if (len < kTiny) return eGeoFailed;
        for (double& c : n) c /= len;
        double x[3];
        if (MathematicalOperator::getProjectPoint(s, n, linePoint, lineDirection, x) < 0) return eGeoFailed;
        double w[3] = {x[0] - s[0], x[1] - s[1], x[2] - s[2]};
        u += du;
        v += dv;
        if (std::fabs(w[0]) < eps && std::fabs(w[1]) < eps && std::fabs(w[2]) < eps) {
            converged = true;
            break;
        }
        double step[2];
        if (MathematicalOperator::convertObliqueCoordinate(3, su, sv, w, step) < 0) return eGeoFailed;
        du = step[0];
        dv = step[1];
        if (uvBox) {
            clampInto(u, du, uvBox->getMin()[0], uvBox->getMax()[0], nullptr, nullptr);
            clampInto(v, dv, uvBox->getMin()[1], uvBox->getMax()[1], nullptr, nullptr);
        }
    }
    if (!evaluated) {
        const int st = surface.evalDeriv1(u, v, s, su, sv, -1, -1);
        if (st < 0) return st;
        last = st;
    }
    double n[3];
    cross3(su, sv, n);
    const double len = std::sqrt(dot3(n, n));
    if (len < kTiny) return eGeoFailed;
    for (double& c : n) c /= len;
    double x[3];
    if (MathematicalOperator::getProjectPoint(s, n, linePoint, lineDirection, x) < 0) return eGeoFailed;
    if (IntersectionMath::squaredDistance(3, x, s) > tolerance * tolerance) return eGeoFailed;
    if (pointType == eSpacePoint) {
        copy(3, s, out);
    } else if (pointType == ePlanePoint || pointType == eParameter) {
        out[0] = u;
        out[1] = v;
    }
    if (squaredDistance) {
        const double dd = dot3(lineDirection, lineDirection);
        double r[3] = {s[0] - linePoint[0], s[1] - linePoint[1], s[2] - linePoint[2]};
        const double k = dd > 0.0 ? dot3(r, lineDirection) / dd : 0.0;
        for (int c = 0; c < 3; ++c) r[c] -= k * lineDirection[c];
        *squaredDistance = dot3(r, r);
    }
    return converged ? last : int(eGeoNotConverged);
}

// ---- 4. Plane and curve ----------------------------------------------------

int GeometricOperator::getIntersectionPnt(const double* planePoint, const double* planeNormal,
                                          const GeoCurveFunctionI& curve, double t0, double tolerance,
                                          EPointType pointType, double* out, std::uint64_t maxIterations,
                                          const Numerix::RangeT<double>* range, double* distance)
{
    const double eps = tolerance * 0.01;
    double n[3] = {planeNormal[0], planeNormal[1], planeNormal[2]};
    const double len = std::sqrt(dot3(n, n));
    if (len < kTiny) return eGeoDegenerate;
    for (double& c : n) c /= len;
    double t = t0, step = 0.0, previousSigned = 0.0;
    double previous[3] = {kFar, kFar, kFar};
    double rec[9] = {};
    int status = eGeoSuccess;
    bool converged = false;
    bool evaluated = false;
    for (std::uint64_t i = 0; i < maxIterations; ++i) {
        t += step;
        const int s = evalCurve(curve, t, 1, rec);
        if (s < 0) return s;
        evaluated = true;
        if (s != eGeoSuccess) status = s;
        if (hasSettled(3, rec, previous, eps)) {
            if (std::fabs(previousSigned) > tolerance) return eGeoFailed;
            converged = true;
            break;
        }
        copy(3, rec, previous);
        double d[3] = {rec[0] - planePoint[0], rec[1] - planePoint[1], rec[2] - planePoint[2]};
        const double value = dot3(d, n);
        const double e = -dot3(n, rec + 3);
        previousSigned = value;
        if (std::fabs(e) < kTiny) {
            status = eGeoNotConverged;
            if (e == 0.0) return eGeoWrongDimension;
        }
        if (std::fabs(value) < tolerance) {
            converged = true;
            break;
        }
        step = value / e;
        if (range) {
            if (t + step > range->getUpper()) step = range->getUpper() - t;
            else if (t + step < range->getLower()) step = range->getLower() - t;
        }
    }
    if (!evaluated) {
        const int s = evalCurve(curve, t, 1, rec);
        if (s < 0) return s;
    }
    if (pointType == eSpacePoint) {
        copy(3, rec, out);
    } else if (pointType == ePlanePoint) {
        copy(2, rec, out);
    } else if (pointType == eParameter) {
        out[0] = t;
    }
    if (distance) {
        double d[3] = {rec[0] - planePoint[0], rec[1] - planePoint[1], rec[2] - planePoint[2]};
        *distance = std::fabs(dot3(d, n));
    }
    return converged ? status : int(eGeoNotConverged);
}

// ---- 5. Curve and surface --------------------------------------------------

int GeometricOperator::getIntersectionPnt(const GeoCurveFunctionI& curve, double t0,
                                          const GeoSurfaceFunctionI& surface, const double* startUV,
                                          double tolerance, EPointType pointType, double* out1, double* out2,
                                          std::uint64_t maxIterations, const Numerix::RangeT<double>* range,
                                          const Numerix::AABBT<double, 2>* uvBox, double* squaredDistance)
{
    const int order = std::min({surface.getMaxDerivativeOrder(), curve.getMaxDerivativeOrder(), 2});
    const double eps = tolerance * 0.01;
    const double uLimit = uvBox ? uvBox->getMax()[0] - uvBox->getMin()[0] : kFar;
    const double vLimit = uvBox ? uvBox->getMax()[1] - uvBox->getMin()[1] : kFar;
    const double tLimit = range ? range->getUpper() - range->getLower() : kFar;
    double t = t0, u = startUV[0], v = startUV[1], dt = 0.0, du = 0.0, dv = 0.0;
    CurveSurfaceTrack track;
    double* const s = track.s;
    double* const c = track.c;
    bool converged = false;
    int last = eGeoSuccess;

    auto writeOutputs = [&](double tt, double uu, double vv, double d2, int status) {
        if (pointType == eSpacePoint) {
            int r = evalSurface(surface, uu, vv, order, s);
            if (r < 0) return r;
            r = evalCurve(curve, tt, order, c);
            if (r < 0) return r;
            copy(3, c, out1);
            copy(3, s, out2);
        } else if (pointType == ePlanePoint || pointType == eParameter) {
            out1[0] = tt;
            out2[0] = uu;
            out2[1] = vv;
        }
        if (squaredDistance) *squaredDistance = d2;
        return status;
    };

    for (std::uint64_t i = 0; i < maxIterations; ++i) {
        const int st = CurveSurfaceTrack::refresh(evalSurface(surface, u + du, v + dv, order, s),
                                                  [&] { return evalCurve(curve, t + dt, order, c); }, last);
        if (st < 0) return st;
        const CurveSurfaceTrack::Outcome outcome = track.settle(eps);
        CurveSurfaceTrack::advance(t, dt, u, du, v, dv);
        if (outcome != CurveSurfaceTrack::kMoving) {
            converged = outcome == CurveSurfaceTrack::kConverged;
            break;
        }

        double x[3];
        if (!track.directStep(uLimit, vLimit, tLimit, x)) {
            if (!newtonCurveSurfaceStep(s, c, order, x)) return eGeoFailed;
            track.tangentialKind = true;
        }
        du = x[0];
        dv = x[1];
        dt = x[2];

        if (uvBox) {
            bool uLow = false, uHigh = false, vLow = false, vHigh = false;
            clampInto(u, du, uvBox->getMin()[0], uvBox->getMax()[0], &uLow, &uHigh);
            clampInto(v, dv, uvBox->getMin()[1], uvBox->getMax()[1], &vLow, &vHigh);
            // A parameter that rests on a bound it was pushed against: the
            // search goes on along the boundary.
            const bool heldU = du == 0.0 && (uLow || uHigh);
            const bool heldV = dv == 0.0 && (vLow || vHigh);
            if (heldU || heldV) {
                if (uLow) u = uvBox->getMin()[0];
                if (uHigh) u = uvBox->getMax()[0];
                if (vLow) v = uvBox->getMin()[1];
                if (vHigh) v = uvBox->getMax()[1];
                double d2 = 0.0;
                int r = eGeoSuccess;
                if (heldU && heldV) {
                    double p[3];
                    r = surface.evalPoint(u, v, p);
                    if (r < 0) return r;
                    r = GeometricOperator::getNearestPnt(p, curve, t, tolerance, eParameter, &t, maxIterations,
                                                         range, &d2);
                } else if (heldU) {
                    const GeoIsoParametricUVCurveFunction iso(surface, 1, u);
                    const Numerix::RangeT<double> isoRange(std::min(uvBox->getMin()[1], uvBox->getMax()[1]),
                                                           std::max(uvBox->getMin()[1], uvBox->getMax()[1]));
                    r = GeometricOperator::getNearestPnt(iso, curve, v, t, tolerance, eParameter, &v, &t,
                                                         maxIterations, &isoRange, range, &d2);
                } else {
                    const GeoIsoParametricUVCurveFunction iso(surface, 0, v);
                    const Numerix::RangeT<double> isoRange(std::min(uvBox->getMin()[0], uvBox->getMax()[0]),
                                                           std::max(uvBox->getMin()[0], uvBox->getMax()[0]));
                    r = GeometricOperator::getNearestPnt(iso, curve, u, t, tolerance, eParameter, &u, &t,
                                                         maxIterations, &isoRange, range, &d2);
                }
                if (r < 0) return r;
                return writeOutputs(t, u, v, d2, d2 > tolerance * tolerance ? int(eGeoConvergedFar) : r);
            }
        }
        if (range && (t + dt > range->getUpper() || t + dt < range->getLower())) {
            t = t + dt > range->getUpper() ? range->getUpper() : range->getLower();
            u += du;
            v += dv;
            dt = du = dv = 0.0;
            double p[3] = {0, 0, 0};
            int r = curve.evalPoint(t, p);
            if (r < 0) return r;
            double uv[2] = {u, v};
            r = GeometricOperator::getNearestPnt(p, surface, uv, tolerance, eParameter, uv, maxIterations, uvBox);
            if (r < 0) return r;
            u = uv[0];
            v = uv[1];
        }
    }
    const double d2 = track.write(pointType, t, u, v, out1, out2, squaredDistance);
    if (!converged) return eGeoNotConverged;
    return d2 > tolerance * tolerance ? int(eGeoConvergedFar) : last;
}

// ---- 6. Iso-parameter curve of one surface and another surface -----------

int GeometricOperator::getIntersectionPnt(ESurfaceParameter kind, double fixedValue,
                                          const GeoSurfaceFunctionI& surface1, double b0,
                                          const GeoSurfaceFunctionI& surface2, const double* startUV,
                                          double tolerance, EPointType pointType, double* out1, double* out2,
                                          std::uint64_t maxIterations, const Numerix::RangeT<double>* range,
                                          const Numerix::AABBT<double, 2>* uvBox, double* squaredDistance)
{
    const int order = std::min({surface1.getMaxDerivativeOrder(), surface2.getMaxDerivativeOrder(), 2});
    if (order < 1) return eGeoNotSetUp;
    const double eps = tolerance * 0.01;
    const double uLimit = uvBox ? uvBox->getMax()[0] - uvBox->getMin()[0] : kFar;
    const double vLimit = uvBox ? uvBox->getMax()[1] - uvBox->getMin()[1] : kFar;
    const double bLimit = range ? range->getUpper() - range->getLower() : kFar;
    double b = b0, u = startUV[0], v = startUV[1], db = 0.0, du = 0.0, dv = 0.0;
    CurveSurfaceTrack track;
    double* const s = track.s;
    double* const c = track.c;
    double s1[18] = {};
    bool converged = false;
    int last = eGeoSuccess;

    // The iso curve of surface 1 as a curve record: C, C', C''.
    auto evalIso = [&](double bb) {
        const int r = kind == eParameterU ? evalSurface(surface1, bb, fixedValue, order, s1)
                                          : evalSurface(surface1, fixedValue, bb, order, s1);
        if (r < 0) return r;
        copy(3, s1, c);
        copy(3, kind == eParameterU ? s1 + 3 : s1 + 6, c + 3);
        copy(3, kind == eParameterU ? s1 + 9 : s1 + 15, c + 6);
        return r;
    };

    for (std::uint64_t i = 0; i < maxIterations; ++i) {
        const int st = CurveSurfaceTrack::refresh(evalSurface(surface2, u + du, v + dv, order, s),
                                                  [&] { return evalIso(b + db); }, last);
        if (st < 0) return st;
        const CurveSurfaceTrack::Outcome outcome = track.settle(eps);
        CurveSurfaceTrack::advance(b, db, u, du, v, dv);
        if (outcome != CurveSurfaceTrack::kMoving) {
            converged = outcome == CurveSurfaceTrack::kConverged;
            break;
        }

        double x[3];
        if (!track.directStep(uLimit, vLimit, bLimit, x)) {
            track.tangentialKind = true;
            if (!newtonCurveSurfaceStep(s, c, order, x)) {
                // Simpler steps, each tried when the one before fails.
                const double* su = s + 3;
                const double* sv = s + 6;
                const double l = dot3(c + 3, c + 3);
                double d[3] = {c[0] - s[0], c[1] - s[1], c[2] - s[2]};
                if (l >= kTiny) {
                    x[0] = x[1] = 0.0;
                    x[2] = -dot3(c + 3, d) / l;
                } else {
                    double n[3];
                    cross3(su, sv, n);
                    bool done = false;
                    if (absSum3(n) >= kTiny) {
                        const double k = dot3(d, n) / dot3(n, n);
                        double w[3] = {d[0] - k * n[0], d[1] - k * n[1], d[2] - k * n[2]};
                        double step[2];
                        if (MathematicalOperator::convertObliqueCoordinate(3, su, sv, w, step) >= 0) {
                            x[0] = step[0];
                            x[1] = step[1];
                            done = true;
                        } else if (absSum3(su) >= kTiny || absSum3(sv) >= kTiny) {
                            const bool alongU = absSum3(su) > absSum3(sv);
                            const double* a = alongU ? su : sv;
                            x[alongU ? 0 : 1] = dot3(w, a) / dot3(a, a);
                            x[alongU ? 1 : 0] = 0.0;
                            done = true;
                        }
                        x[2] = 0.0;
                    }
                    if (!done) {
                        if (absSum3(su) >= kTiny) {
                            x[0] = dot3(su, d) / dot3(su, su);
                            x[1] = x[2] = 0.0;
                        } else if (absSum3(sv) >= kTiny) {
                            x[1] = dot3(sv, d) / dot3(sv, sv);
                            x[0] = x[2] = 0.0;
                        } else {
                            return last;
                        }
                    }
                }
            }
        }
        du = x[0];
        dv = x[1];
        db = x[2];
        if (uvBox) {
            clampInto(u, du, uvBox->getMin()[0], uvBox->getMax()[0], nullptr, nullptr);
            clampInto(v, dv, uvBox->getMin()[1], uvBox->getMax()[1], nullptr, nullptr);
        }
        if (range) clampInto(b, db, range->getLower(), range->getUpper(), nullptr, nullptr);
    }
    const double d2 = track.write(pointType, b, u, v, out1, out2, squaredDistance);
    if (!converged || d2 > tolerance * tolerance) return eGeoNotConverged;
    return last;
}

// ---- 7. Line of two planes -------------------------------------------------

int GeometricOperator::getIntersectionLine(const GeoPlaneI& plane1, const GeoPlaneI& plane2, GeoLineI* line3D,
                                           GeoLineI* line1, GeoLineI* line2)
{
    const Numerix::PointT<double, 3>& o1 = plane1.getOrigin();
    const Numerix::PointT<double, 3>& o2 = plane2.getOrigin();
    const Numerix::PointT<double, 3>& n1 = plane1.getNormal();
    const Numerix::PointT<double, 3>& n2 = plane2.getNormal();
    Numerix::PointT<double, 3> w = n1.cross(n2);
    const double a11 = n1.dot(n1), a12 = n1.dot(n2), a22 = n2.dot(n2);
    const double det = a11 * a22 - a12 * a12;
    if (w.length() < kTiny || std::fabs(det) < kTiny) return eGeoFailed;
    w.normalize();
    const double d1 = n1.dot(o1), d2 = n2.dot(o2);
    const Numerix::PointT<double, 3> x = n1 * ((d1 * a22 - d2 * a12) / det) + n2 * ((d2 * a11 - d1 * a12) / det);
    if (line3D && line3D->getDimension() == 3) {
        line3D->setOrigin(x);
        line3D->setDirection(w, false);
    }
    const GeoPlaneI* planes[2] = {&plane1, &plane2};
    GeoLineI* lines[2] = {line1, line2};
    for (int k = 0; k < 2; ++k) {
        if (!lines[k] || lines[k]->getDimension() != 2) continue;
        double uv[2], duv[2];
        if (planes[k]->getParameter(x, uv) < 0 || planes[k]->getDirectionComponents(w, duv) < 0) continue;
        lines[k]->setOrigin(Numerix::PointT<double, 3>(uv[0], uv[1], 0.0));
        lines[k]->setDirection(Numerix::PointT<double, 3>(duv[0], duv[1], 0.0), false);
    }
    return eGeoSuccess;
}

} // namespace Vectora
