// Nearest points of curves and surfaces by damped Newton iterations.
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "operators/NearestPointKernel.h"

namespace Vectora {

namespace {

constexpr double kTiny = 1e-14;
constexpr double kFar = 1e14;
constexpr int kHalvings = 10;

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline double absSum(const double* v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

// What the single-parameter iteration needs to know about its problem.
struct SingleProblem {
    int dimension = 3;          // coordinates compared and measured
    bool lineMode = false;      // towards a line (C, E) rather than a point (B, D)
    bool noMovementTest = false;  // E: converged when the point stops moving
    bool stopAtBound = true;    // B, C, D: a zero clamped step on a bound ends the search
    const double* point = nullptr;      // P
    const double* direction = nullptr;  // unit line direction (line mode)
};

struct StepResult {
    double delta = 0.0;
    double error = 0.0;
    bool degenerate = false;
};

StepResult stepOf(const SingleProblem& problem, const double* record)
{
    StepResult r;
    if (problem.lineMode) {
        NearestPointKernel::computeLineStepOnCurve(problem.dimension, problem.point, problem.direction, record,
                                                   r.delta, r.error);
        return r;
    }
    const double* c1 = record + 3;
    double l = 0.0;
    double dc = 0.0;
    for (int i = 0; i < problem.dimension; ++i) {
        l += c1[i] * c1[i];
        dc += (problem.point[i] - record[i]) * c1[i];
    }
    if (l < kTiny) {
        r.degenerate = true;
        return r;
    }
    r.delta = dc / l;
    r.error = dc * dc / l;
    return r;
}

// Outcome of an iteration: the status and the parameter with its record.
struct SingleOutcome {
    int status = eGeoSuccess;
    double t = 0.0;
    double record[6] = {0, 0, 0, 0, 0, 0};
};

// The damped Newton iteration on one parameter. `evaluate(tau, record)`
// writes point and first derivative and returns a status.
template <typename Evaluate>
SingleOutcome iterateSingle(const SingleProblem& problem, Evaluate&& evaluate, double t0, double tolerance,
                            std::uint64_t maxIterations, const Numerix::RangeT<double>* range)
{
    SingleOutcome out;
    const double eps = tolerance * 0.01;
    const double eps2 = eps * eps;
    double t = t0;
    if (range) t = t0 < range->getLower() ? range->getLower() : std::min(range->getUpper(), t0);
    out.t = t;
    double s = 0.0;
    double previousError = kFar;
    double p1 = 0.0, p2 = 0.0, p3 = 0.0;
    double previousPoint[3] = {kFar, kFar, kFar};
    double record[6];
    double trial[6];
    int lastStatus = eGeoSuccess;

    auto finish = [&](int status, double at, const double* rec) {
        out.status = status;
        out.t = at;
        std::copy(rec, rec + 6, out.record);
        return out;
    };

    if (maxIterations == 0) {
        out.status = eGeoNotConverged;
        return out;
    }

    double accepted[6] = {0, 0, 0, 0, 0, 0};
    for (std::uint64_t iteration = 0; iteration < maxIterations; ++iteration) {
        const double tau = t + s;
        lastStatus = evaluate(tau, record);
        if (lastStatus < 0) return finish(lastStatus, tau, record);

        if (problem.noMovementTest) {
            bool still = true;
            for (int i = 0; i < 3; ++i) still = still && std::fabs(record[i] - previousPoint[i]) < eps;
            if (still) return finish(lastStatus, tau, record);
        }

        StepResult step = stepOf(problem, record);
        if (step.degenerate) return finish(eGeoDegenerateNormal, tau, record);
        if (step.error < eps2) return finish(lastStatus, tau, record);

        double acceptedStep = s;
        double acceptedError = step.error;
        double acceptedDelta = step.delta;
        std::copy(record, record + 6, accepted);

        if (step.error > 0.5 * previousError) {
            double best = std::min(step.error, previousError);
            bool extrapolated = false;
            if (iteration >= 4) {
                const double q = p1 - 2.0 * p2 + p3;
                if (std::fabs(q) >= kTiny) {
                    double u = -(p2 - p3) * (p2 - p3) / q;
                    if (range) {
                        if (t + u >= range->getUpper()) u = range->getUpper() - t;
                        else if (t + u <= range->getLower()) u = range->getLower() - t;
                    }
                    lastStatus = evaluate(t + u, trial);
                    if (lastStatus < 0) return finish(lastStatus, t + u, trial);
                    const StepResult ts = stepOf(problem, trial);
                    if (!ts.degenerate && ts.error < best) {
                        acceptedStep = u;
                        acceptedError = ts.error;
                        acceptedDelta = ts.delta;
                        std::copy(trial, trial + 6, accepted);
                        extrapolated = true;
                    }
                }
            }
            if (!extrapolated) {
                bool improved = false;
                double sk = s;
                for (int k = 1; k <= kHalvings; ++k) {
                    sk *= 0.5;
                    lastStatus = evaluate(t + sk, trial);
                    if (lastStatus < 0) return finish(lastStatus, t + sk, trial);
                    const StepResult ts = stepOf(problem, trial);
                    if (ts.degenerate) break;
                    if (ts.error < best) {
                        best = ts.error;
                        acceptedStep = sk;
                        acceptedError = ts.error;
                        acceptedDelta = ts.delta;
                        std::copy(trial, trial + 6, accepted);
                        improved = true;
                    } else if (improved) {
                        break;
                    }
                }
            }
        }

        t += acceptedStep;
        previousError = acceptedError;
        p3 = p2;
        p2 = p1;
        p1 = t;
        s = acceptedDelta;
        std::copy(accepted, accepted + 3, previousPoint);

        if (range) {
            bool upper = false, lower = false;
            const double lo = range->getLower(), hi = range->getUpper();
            if (problem.stopAtBound) {
                if (t + s > hi) {
                    s = hi - t;
                    upper = true;
                } else if (t + s < lo) {
                    s = lo - t;
                    lower = true;
                }
                if (s == 0.0 && (upper || lower)) {
                    const double bound = upper ? hi : lo;
                    lastStatus = evaluate(bound, record);
                    if (lastStatus < 0) return finish(lastStatus, bound, record);
                    return finish(lastStatus, bound, record);
                }
            } else {
                if (t + s >= hi) s = hi - t;
                else if (t + s <= lo) s = lo - t;
            }
        }
    }
    return finish(eGeoNotConverged, t, accepted);
}

// Output of a curve search by point type.
void writeCurveOutput(EPointType pointType, double t, const double* record, double* out)
{
    switch (pointType) {
    case eSpacePoint:
        out[0] = record[0];
        out[1] = record[1];
        out[2] = record[2];
        break;
    case ePlanePoint:
        out[0] = record[0];
        out[1] = record[1];
        break;
    case eParameter:
        out[0] = t;
        break;
    default:
        break;
    }
}

double squaredDistanceToLine(int dimension, const double* x, const double* linePoint, const double* direction)
{
    double xp[3] = {0, 0, 0};
    double dd = 0.0, xd = 0.0;
    for (int i = 0; i < dimension; ++i) {
        xp[i] = x[i] - linePoint[i];
        dd += direction[i] * direction[i];
        xd += xp[i] * direction[i];
    }
    const double f = dd > 0.0 ? xd / dd : 0.0;
    double sum = 0.0;
    for (int i = 0; i < dimension; ++i) {
        const double c = xp[i] - f * direction[i];
        sum += c * c;
    }
    return sum;
}

// Normalises over the dimension; the direction is taken as it is when it has
// no length.
void unitDirection(int dimension, const double* direction, double* unit)
{
    unit[0] = unit[1] = unit[2] = 0.0;
    double l = 0.0;
    for (int i = 0; i < dimension; ++i) l += direction[i] * direction[i];
    l = std::sqrt(l);
    for (int i = 0; i < dimension; ++i) unit[i] = l > 0.0 ? direction[i] / l : direction[i];
}

auto curveEvaluator(const GeoCurveFunctionI& curve)
{
    return [&curve](double tau, double* record) {
        Numerix::PointT<double, 3> rows[2];
        const int status = curve.evalDerivatives(rows, tau, 1, -1);
        if (status < 0) return status;
        for (int i = 0; i < 3; ++i) {
            record[i] = rows[0][i];
            record[3 + i] = rows[1][i];
        }
        return status;
    };
}

auto curveOnSurfaceEvaluator(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface)
{
    return [&uvCurve, &surface](double tau, double* record) {
        double full[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        const int status = NearestPointKernel::evalCurveOnSurface(uvCurve, surface, full, tau, 1);
        std::copy(full, full + 6, record);
        return status;
    };
}

} // namespace

int GeometricOperator::getNearestPnt(const double* point, const GeoCurveFunctionI& curve, double t0,
                                     double tolerance, EPointType pointType, double* out,
                                     std::uint64_t maxIterations, const Numerix::RangeT<double>* range,
                                     double* squaredDistance)
{
    const int dimension = curve.getDimension() == 2 ? 2 : 3;
    if (dimension == 2 && pointType == eSpacePoint) return eGeoWrongDimension;
    SingleProblem problem;
    problem.dimension = dimension;
    problem.point = point;
    const SingleOutcome o = iterateSingle(problem, curveEvaluator(curve), t0, tolerance, maxIterations, range);
    if (o.status < 0) return o.status;
    writeCurveOutput(pointType, o.t, o.record, out);
    if (squaredDistance) {
        double sum = 0.0;
        for (int i = 0; i < dimension; ++i) sum += (o.record[i] - point[i]) * (o.record[i] - point[i]);
        *squaredDistance = sum;
    }
    return o.status;
}

int GeometricOperator::getNearestPnt(const double* linePoint, const double* lineDirection,
                                     const GeoCurveFunctionI& curve, double t0, double tolerance,
                                     EPointType pointType, double* out, std::uint64_t maxIterations,
                                     const Numerix::RangeT<double>* range, double* squaredDistance)
{
    const int dimension = curve.getDimension() == 2 ? 2 : 3;
    if (dimension == 2 && pointType == eSpacePoint) return eGeoWrongDimension;
    double unit[3];
    unitDirection(dimension, lineDirection, unit);
    SingleProblem problem;
    problem.dimension = dimension;
    problem.lineMode = true;
    problem.point = linePoint;
    problem.direction = unit;
    const SingleOutcome o = iterateSingle(problem, curveEvaluator(curve), t0, tolerance, maxIterations, range);
    if (o.status < 0) return o.status;
    writeCurveOutput(pointType, o.t, o.record, out);
    if (squaredDistance) *squaredDistance = squaredDistanceToLine(dimension, o.record, linePoint, lineDirection);
    return o.status;
}

namespace {

int writeCurveOnSurfaceOutput(const GeoCurveFunctionI& uvCurve, EPointType pointType, double t,
                              const double* record, double* out)
{
    switch (pointType) {
    case eSpacePoint:
        out[0] = record[0];
        out[1] = record[1];
        out[2] = record[2];
        return eGeoSuccess;
    case ePlanePoint: {
        double uv[3] = {0, 0, 0};
        const int status = uvCurve.evalPoint(t, uv);
        if (status < 0) return status;
        out[0] = uv[0];
        out[1] = uv[1];
        return eGeoSuccess;
    }
    case eParameter:
        out[0] = t;
        return eGeoSuccess;
    default:
        return eGeoSuccess;
    }
}

} // namespace

int GeometricOperator::getNearestPnt(const double* point, const GeoCurveFunctionI& uvCurve, double t0,
                                     const GeoSurfaceFunctionI& surface, double tolerance, EPointType pointType,
                                     double* out, std::uint64_t maxIterations, const Numerix::RangeT<double>* range,
                                     double* squaredDistance)
{
    SingleProblem problem;
    problem.point = point;
    const SingleOutcome o =
        iterateSingle(problem, curveOnSurfaceEvaluator(uvCurve, surface), t0, tolerance, maxIterations, range);
    if (o.status < 0) return o.status;
    const int written = writeCurveOnSurfaceOutput(uvCurve, pointType, o.t, o.record, out);
    if (written < 0) return written;
    if (squaredDistance) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) sum += (o.record[i] - point[i]) * (o.record[i] - point[i]);
        *squaredDistance = sum;
    }
    return o.status;
}

int GeometricOperator::getNearestPnt(const double* linePoint, const double* lineDirection,
                                     const GeoCurveFunctionI& uvCurve, double t0, const GeoSurfaceFunctionI& surface,
                                     double tolerance, EPointType pointType, double* out,
                                     std::uint64_t maxIterations, const Numerix::RangeT<double>* range,
                                     double* squaredDistance)
{
    double unit[3];
    unitDirection(3, lineDirection, unit);
    SingleProblem problem;
    problem.lineMode = true;
    problem.noMovementTest = true;
    problem.stopAtBound = false;
    problem.point = linePoint;
    problem.direction = unit;
    const SingleOutcome o =
        iterateSingle(problem, curveOnSurfaceEvaluator(uvCurve, surface), t0, tolerance, maxIterations, range);
    if (o.status < 0) return o.status;
    const int written = writeCurveOnSurfaceOutput(uvCurve, pointType, o.t, o.record, out);
    if (written < 0) return written;
    if (squaredDistance) *squaredDistance = squaredDistanceToLine(3, o.record, linePoint, lineDirection);
    return o.status;
}

int GeometricOperator::getNearestPnt(const double* point, const GeoSurfaceFunctionI& surface, const double* startUV,
                                     double tolerance, EPointType pointType, double* out,
                                     std::uint64_t maxIterations, const Numerix::AABBT<double, 2>* uvBox,
                                     double* squaredDistance)
{
    const double eps = tolerance * 0.01;
    const double eps2 = eps * eps;
    const int order = std::min(surface.getMaxDerivativeOrder(), 2);

    auto clampU = [&](double x) {
        return uvBox ? std::clamp(x, uvBox->getMin()[0], std::max(uvBox->getMin()[0], uvBox->getMax()[0])) : x;
    };
    auto clampV = [&](double x) {
        return uvBox ? std::clamp(x, uvBox->getMin()[1], std::max(uvBox->getMin()[1], uvBox->getMax()[1])) : x;
    };
    double u = clampU(startUV[0]);
    double v = clampV(startUV[1]);
    double du = 0.0, dv = 0.0;
    double previousPoint[3] = {kFar, kFar, kFar};
    double previousError = kFar;
    double pu1 = 0, pu2 = 0, pu3 = 0, pv1 = 0, pv2 = 0, pv3 = 0;
    double recordA[18] = {};
    double recordB[18] = {};
    double* current = recordA;
    double* trial = recordB;
    double w[3] = {0, 0, 0};
    double trialW[3];
    int lastStatus = eGeoSuccess;

    auto evaluate = [&](double a, double b, double* record) {
        Numerix::PointT<double, 3> e[6];
        const int status = surface.evalDerivatives(e, a, b, order, -1, -1);
        if (status < 0) return status;
        const int count = order >= 2 ? 6 : (order == 1 ? 3 : 1);
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 3; ++i) record[3 * k + i] = k < count ? e[k][i] : 0.0;
        return status;
    };

    auto finish = [&](int status, double a, double b, const double* record) {
        switch (pointType) {
        case eSpacePoint:
            out[0] = record[0];
            out[1] = record[1];
            out[2] = record[2];
            break;
        case ePlanePoint:
        case eParameter:
            out[0] = a;
            out[1] = b;
            break;
        default:
            break;
        }
        if (squaredDistance) {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i) sum += (record[i] - point[i]) * (record[i] - point[i]);
            *squaredDistance = sum;
        }
        return status;
    };

    for (std::uint64_t iteration = 0; iteration < maxIterations; ++iteration) {
        const double ua = u + du, va = v + dv;
        lastStatus = evaluate(ua, va, current);
        if (lastStatus < 0) return lastStatus;

        bool still = true;
        for (int i = 0; i < 3; ++i) still = still && std::fabs(current[i] - previousPoint[i]) < eps;
        if (still) return finish(lastStatus, ua, va, current);

        double e = 0.0;
        if (!NearestPointKernel::computeSurfaceTangentialResidual(point, current, w, e))
            return finish(eGeoDegenerateNormal, ua, va, current);
        if (e < eps2) return finish(lastStatus, ua, va, current);

        double stepU = du, stepV = dv;
        double acceptedError = e;
        if (e > 0.5 * previousError) {
            double best = e > 64.0 * previousError ? e : std::min(e, previousError);
            bool extrapolated = false;
            if (iteration >= 4) {
                const double qu = pu1 - 2.0 * pu2 + pu3;
                const double qv = pv1 - 2.0 * pv2 + pv3;
                if (std::fabs(qu) >= kTiny && std::fabs(qv) >= kTiny) {
                    double tu = -(pu2 - pu3) * (pu2 - pu3) / qu;
                    double tv = -(pv2 - pv3) * (pv2 - pv3) / qv;
                    if (uvBox) {
                        tu = clampU(u + tu) - u;
                        tv = clampV(v + tv) - v;
                    }
                    lastStatus = evaluate(u + tu, v + tv, trial);
                    if (lastStatus < 0) return lastStatus;
                    double te = 0.0;
                    if (NearestPointKernel::computeSurfaceTangentialResidual(point, trial, trialW, te) && te < best) {
                        std::swap(current, trial);
                        std::copy(trialW, trialW + 3, w);
                        stepU = tu;
                        stepV = tv;
                        acceptedError = te;
                        extrapolated = true;
                    }
                }
            }
            if (!extrapolated) {
                double hu = du, hv = dv;
                for (int k = 1; k <= kHalvings; ++k) {
                    hu *= 0.5;
                    hv *= 0.5;
                    lastStatus = evaluate(u + hu, v + hv, trial);
                    if (lastStatus < 0) return lastStatus;
                    double te = 0.0;
                    if (!NearestPointKernel::computeSurfaceTangentialResidual(point, trial, trialW, te)) break;
                    if (te < best) {
                        std::swap(current, trial);
                        std::copy(trialW, trialW + 3, w);
                        best = te;
                        stepU = hu;
                        stepV = hv;
                        acceptedError = te;
                    } else if (best < previousError) {
                        break;
                    }
                }
            }
        }

        std::copy(current, current + 3, previousPoint);
        u += stepU;
        v += stepV;
        previousError = acceptedError;
        pu3 = pu2;
        pu2 = pu1;
        pu1 = u;
        pv3 = pv2;
        pv2 = pv1;
        pv1 = v;

        const double* su = current + 3;
        const double* sv = current + 6;
        double ab[2];
        if (Numerix::MathematicalOperator::convertObliqueCoordinate(3, su, sv, w, ab) >= 0) {
            du = ab[0];
            dv = ab[1];
        } else {
            const double sumU = absSum(su), sumV = absSum(sv);
            if (sumU < kTiny && sumV < kTiny) return finish(eGeoDegenerateNormal, u, v, current);
            if (sumU > sumV) {
                du = dot3(w, su) / dot3(su, su);
                dv = 0.0;
            } else {
                du = 0.0;
                dv = dot3(w, sv) / dot3(sv, sv);
            }
        }
        const double r[3] = {current[0] - point[0], current[1] - point[1], current[2] - point[2]};
        double newton[2];
        NearestPointKernel::computeSurfaceNewtonStep(r, current, newton);
        if (newton[0] * newton[0] + newton[1] * newton[1] < 25.0 * (du * du + dv * dv)) {
            du = newton[0];
            dv = newton[1];
        }

        if (uvBox) {
            const bool movingU = std::fabs(du) > kTiny;
            const bool movingV = std::fabs(dv) > kTiny;
            du = clampU(u + du) - u;
            dv = clampV(v + dv) - v;
            if (!(du == 0.0 && dv == 0.0)) {
                if (movingU && du == 0.0) {
                    dv = clampV(v + dot3(w, sv) / dot3(sv, sv)) - v;
                } else if (movingV && dv == 0.0) {
                    du = clampU(u + dot3(w, su) / dot3(su, su)) - u;
                }
            }
        }
    }
    if (maxIterations == 0) {
        const double zero[3] = {0, 0, 0};
        return finish(eGeoNotConverged, u, v, zero);
    }
    return finish(eGeoNotConverged, u, v, current);
}

} // namespace Vectora
