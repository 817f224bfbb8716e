// Nearest points between two curves, or two uv curves on one surface, by a
// damped two-parameter Newton iteration.
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "intersection/CurvePairKernel.h"
#include "intersection/IntersectionMath.h"
#include "operators/NearestPointKernel.h"

namespace Vectora {

using namespace IntersectionMath;

bool CurvePairKernel::computeFootStepOnCurve(int dimension, const double* a, const double* record, double& step,
                                             double& error)
{
    const double* b1 = record + 3;
    const double l = dot(dimension, b1, b1);
    if (l < kTiny) return false;
    double c = 0.0;
    for (int i = 0; i < dimension; ++i) c += (a[i] - record[i]) * b1[i];
    step = c / l;
    error = c * c / l;
    return true;
}

void CurvePairKernel::buildCurvePairNewtonSystem(int dimension, const double* r1, const double* r2, double* system)
{
    double d[3] = {0, 0, 0};
    for (int i = 0; i < dimension; ++i) d[i] = r1[i] - r2[i];
    system[0] = dot(dimension, d, r1 + 3);                                   // g1
    system[1] = -dot(dimension, d, r2 + 3);                                  // g2
    system[2] = dot(dimension, r1 + 3, r1 + 3) + dot(dimension, d, r1 + 6);  // H11
    system[3] = -dot(dimension, r1 + 3, r2 + 3);                             // H12
    system[4] = dot(dimension, r2 + 3, r2 + 3) - dot(dimension, d, r2 + 6);  // H22
}

void CurvePairKernel::computeCurvePairNewtonStep(int dimension, const double* r1, const double* r2, double* step)
{
    double s[5];
    buildCurvePairNewtonSystem(dimension, r1, r2, s);
    const double g1 = s[0], g2 = s[1], h11 = s[2], h12 = s[3], h22 = s[4];
    const double det = h11 * h22 - h12 * h12;
    if (h11 > kTiny && h22 > kTiny && det > kTiny) {
        step[0] = (g2 * h12 - g1 * h22) / det;
        step[1] = (g1 * h12 - g2 * h11) / det;
        return;
    }
    NearestPointKernel::computeEigenDirectionStep(g1, g2, h11, h12, h22, step);
}

namespace {

// What differs between the plain and the on-surface form.
struct PairProblem {
    int dimension = 3;
    int order = 2;
    // Writes point, first and second derivative of curve i at t (9 doubles).
    std::function<int(int, double, int, double*)> evaluate;
    // The single-curve search of `point` on curve i from t with its range.
    std::function<int(int, const double*, double, double*, double*)> nearestOnCurve;
    // Writes output i for point type 0 / 1 from the record and parameter.
    std::function<int(int, const double*, double, double*)> writePoint;
};

void dumpParameters(double t1, double t2, double tolerance, std::uint64_t maxIterations,
                    const Numerix::RangeT<double>* range1, const Numerix::RangeT<double>* range2)
{
    LoggerI& logger = GetLogger(nullptr);
    logger.printLine(eLogLevelInfo, L"--- begin snapout parameters ---");
    logger.printLine(eLogLevelInfo, L"initial parameter t1:%.8f, t2:%.8f", t1, t2);
    logger.printLine(eLogLevelInfo, L"error:%.8f", tolerance);
    logger.printLine(eLogLevelInfo, L"number of maximum iteration:%d", static_cast<int>(maxIterations));
    if (range1) logger.printLine(eLogLevelInfo, L"range1:%.8f, %.8f", range1->getLower(), range1->getUpper());
    if (range2) logger.printLine(eLogLevelInfo, L"range2:%.8f, %.8f", range2->getLower(), range2->getUpper());
    logger.printLine(eLogLevelInfo, L"--- end snapout parameters ---");
}

int iteratePair(const PairProblem& problem, double t1Start, double t2Start, double tolerance, EPointType pointType,
                double* out1, double* out2, std::uint64_t maxIterations, const Numerix::RangeT<double>* range1,
                const Numerix::RangeT<double>* range2, double* squaredDistance)
{
    const int dim = problem.dimension;
    const double eps = tolerance * 0.01;
    const double eps2 = eps * eps;
    double t1 = t1Start, t2 = t2Start, dt1 = 0.0, dt2 = 0.0;
    double prev1[3] = {kFar, kFar, kFar}, prev2[3] = {kFar, kFar, kFar};
    double previousSum = std::numeric_limits<double>::infinity();
    double rec1[9] = {}, rec2[9] = {}, trial1[9] = {}, trial2[9] = {};
    int last = eGeoSuccess;
    bool converged = false;

    auto finish = [&](int status) {
        if (status != eGeoSuccess) dumpParameters(t1Start, t2Start, tolerance, maxIterations, range1, range2);
        return status;
    };
    auto evalBoth = [&](double a, double b, int order, double* r1, double* r2) {
        int s1 = problem.evaluate(0, a, order, r1);
        if (s1 < 0) return s1;
        int s2 = problem.evaluate(1, b, order, r2);
        if (s2 < 0) return s2;
        return s2 != eGeoSuccess ? s2 : s1;
    };
    // Curve `held` rests at its bound: the other curve's nearest point to it.
    auto holdAtBound = [&](int held) {
        const double* rec = held == 0 ? rec1 : rec2;
        double* heldOut = held == 0 ? out1 : out2;
        double* otherOut = held == 0 ? out2 : out1;
        const double heldT = held == 0 ? t1 : t2;
        const double otherT = held == 0 ? t2 : t1;
        const int status = problem.nearestOnCurve(1 - held, rec, otherT, otherOut, squaredDistance);
        if (status < 0) return finish(status);
        if (pointType == eParameter) {
            heldOut[0] = heldT;
        } else if (pointType == eSpacePoint || pointType == ePlanePoint) {
            const int w = problem.writePoint(held, rec, heldT, heldOut);
            if (w < 0) return finish(w);
        }
        return finish(status);
    };

    std::uint64_t i = 0;
    for (; i < maxIterations; ++i) {
        const int s = evalBoth(t1 + dt1, t2 + dt2, problem.order, rec1, rec2);
        if (s < 0) return finish(s);
        last = s;
        bool flag1 = hasSettled(dim, rec1, prev1, eps);
        bool flag2 = hasSettled(dim, rec2, prev2, eps);
        if (flag1 && flag2) {
            t1 += dt1;
            t2 += dt2;
            converged = true;
            break;
        }
        copy(3, rec1, prev1);
        copy(3, rec2, prev2);
        double step1 = 0.0, e1 = 0.0, step2 = 0.0, e2 = 0.0;
        if (!CurvePairKernel::computeFootStepOnCurve(dim, rec2, rec1, step1, e1)) {
            t1 += dt1;
            converged = flag1 && flag2;
            break;
        }
        if (e1 < eps2) flag1 = true;
        if (!CurvePairKernel::computeFootStepOnCurve(dim, rec1, rec2, step2, e2)) {
            t2 += dt2;
            converged = flag1 && flag2;
            break;
        }
        if (e2 < eps2) flag2 = true;
        if (flag1 && flag2) {
            t1 += dt1;
            t2 += dt2;
            converged = true;
            break;
        }
        if (e1 + e2 > 0.5 * previousSum) {
            double best = std::min(e1 + e2, previousSum);
            double s1 = dt1, s2 = dt2;
            bool improved = false;
            for (int k = 0; k < 10; ++k) {
                s1 *= 0.5;
                s2 *= 0.5;
                const int ts = evalBoth(t1 + s1, t2 + s2, problem.order, trial1, trial2);
                if (ts < 0) return finish(ts);
                double a1 = 0, f1 = 0, a2 = 0, f2 = 0;
                if (!CurvePairKernel::computeFootStepOnCurve(dim, trial2, trial1, a1, f1) ||
                    !CurvePairKernel::computeFootStepOnCurve(dim, trial1, trial2, a2, f2))
                    continue;
                if (f1 + f2 < best) {
                    best = f1 + f2;
                    e1 = f1;
                    e2 = f2;
                    std::swap_ranges(rec1, rec1 + 9, trial1);
                    std::swap_ranges(rec2, rec2 + 9, trial2);
                    dt1 = s1;
                    dt2 = s2;
                    last = ts;
                    improved = true;
                } else if (improved) {
                    break;
                }
            }
        }
        t1 += dt1;
        t2 += dt2;
        previousSum = e1 + e2;
        double step[2];
        CurvePairKernel::computeCurvePairNewtonStep(dim, rec1, rec2, step);
        dt1 = step[0];
        dt2 = step[1];
        if (range1) {
            int bound = 0;
            if (t1 + dt1 > range1->getUpper()) {
                dt1 = range1->getUpper() - t1;
                bound = 1;
            } else if (t1 + dt1 < range1->getLower()) {
                dt1 = range1->getLower() - t1;
                bound = 2;
            }
            if (dt1 == 0.0 && bound != 0) return holdAtBound(0);
        }
        if (range2) {
            int bound = 0;
            if (t2 + dt2 > range2->getUpper()) {
                dt2 = range2->getUpper() - t2;
                bound = 1;
            } else if (t2 + dt2 < range2->getLower()) {
                dt2 = range2->getLower() - t2;
                bound = 2;
            }
            if (dt2 == 0.0 && bound != 0) return holdAtBound(1);
        }
    }

    if (pointType == eParameter) {
        out1[0] = t1;
        out2[0] = t2;
    } else if (pointType == eSpacePoint || pointType == ePlanePoint) {
        int w = problem.writePoint(0, rec1, t1, out1);
        if (w < 0) return finish(w);
        w = problem.writePoint(1, rec2, t2, out2);
        if (w < 0) return finish(w);
    }
    if (squaredDistance) *squaredDistance = IntersectionMath::squaredDistance(dim, rec1, rec2);
    if (!converged) return finish(eGeoNotConverged);
    return finish(last);
}

int evalCurveRecord(const GeoCurveFunctionI& curve, double t, int order, double* record)
{
    Numerix::PointT<double, 3> rows[3];
    const int s = curve.evalDerivatives(rows, t, order, -1);
    if (s < 0) return s;
    for (int r = 0; r <= order && r < 3; ++r)
        for (int c = 0; c < 3; ++c) record[3 * r + c] = rows[r][c];
    for (int r = order + 1; r < 3; ++r)
        for (int c = 0; c < 3; ++c) record[3 * r + c] = 0.0;
    return s;
}

} // namespace

int GeometricOperator::getNearestPnt(const GeoCurveFunctionI& curve1, const GeoCurveFunctionI& curve2, double t1,
                                     double t2, double tolerance, EPointType pointType, double* out1, double* out2,
                                     std::uint64_t maxIterations, const Numerix::RangeT<double>* range1,
                                     const Numerix::RangeT<double>* range2, double* squaredDistance)
{
    PairProblem problem;
    problem.order = std::min({curve1.getMaxDerivativeOrder(), curve2.getMaxDerivativeOrder(), 2});
    problem.dimension = std::max(curve1.getDimension(), curve2.getDimension());
    if (problem.dimension == 2 && pointType == eSpacePoint) return eGeoWrongDimension;
    const GeoCurveFunctionI* curves[2] = {&curve1, &curve2};
    const Numerix::RangeT<double>* ranges[2] = {range1, range2};
    problem.evaluate = [&](int i, double t, int order, double* record) {
        return evalCurveRecord(*curves[i], t, order, record);
    };
    problem.nearestOnCurve = [&](int i, const double* point, double t, double* out, double* d2) {
        return GeometricOperator::getNearestPnt(point, *curves[i], t, tolerance, pointType, out, maxIterations,
                                                ranges[i], d2);
    };
    problem.writePoint = [&](int, const double* record, double, double* out) {
        const int n = pointType == eSpacePoint ? 3 : 2;
        copy(n, record, out);
        return 0;
    };
    return iteratePair(problem, t1, t2, tolerance, pointType, out1, out2, maxIterations, range1, range2,
                       squaredDistance);
}

int GeometricOperator::getNearestPnt(const GeoCurveFunctionI& uvCurve1, const GeoCurveFunctionI& uvCurve2,
                                     double t1, double t2, const GeoSurfaceFunctionI& surface, double tolerance,
                                     EPointType pointType, double* out1, double* out2, std::uint64_t maxIterations,
                                     const Numerix::RangeT<double>* range1, const Numerix::RangeT<double>* range2,
                                     double* squaredDistance)
{
    if (uvCurve1.getDimension() != 2 || uvCurve2.getDimension() != 2) return eGeoWrongDimension;
    PairProblem problem;
    problem.order = std::min({uvCurve1.getMaxDerivativeOrder(), uvCurve2.getMaxDerivativeOrder(),
                              surface.getMaxDerivativeOrder(), 2});
    if (problem.order < 1) return eGeoNotSupported;
    problem.dimension = 3;
    const GeoCurveFunctionI* curves[2] = {&uvCurve1, &uvCurve2};
    const Numerix::RangeT<double>* ranges[2] = {range1, range2};
    problem.evaluate = [&](int i, double t, int order, double* record) {
        for (int k = 0; k < 9; ++k) record[k] = 0.0;
        return NearestPointKernel::evalCurveOnSurface(*curves[i], surface, record, t, order);
    };
    problem.nearestOnCurve = [&](int i, const double* point, double t, double* out, double* d2) {
        return GeometricOperator::getNearestPnt(point, *curves[i], t, surface, tolerance, pointType, out,
                                                maxIterations, ranges[i], d2);
    };
    problem.writePoint = [&](int i, const double* record, double t, double* out) {
        if (pointType == eSpacePoint) {
            copy(3, record, out);
            return 0;
        }
        double uv[3] = {0, 0, 0};
        const int s = curves[i]->evalPoint(t, uv);
        if (s < 0) return s;
        out[0] = uv[0];
        out[1] = uv[1];
        return 0;
    };
    return iteratePair(problem, t1, t2, tolerance, pointType, out1, out2, maxIterations, range1, range2,
                       squaredDistance);
}

} // namespace Vectora
