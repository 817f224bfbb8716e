#include "curvetools/TplPolyLineApproximator.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeometricOperator.h>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;

constexpr int kFailed = -50;

// Points at equal parameter steps: n segments, the last point exactly at
// the far end.
int divide(const Vectora::GeoCurveFunctionI& curve, double t0, double t1, int n, bool reversed,
           std::vector<P3>& points, std::vector<double>& parameters) {
    const double step = n > 0 ? std::abs(t1 - t0) / n : 0.0;
    auto add = [&](double t) {
        P3 p;
        if (curve.evalPoint(t, p) != 0) return false;
        points.push_back(p);
        parameters.push_back(t);
        return true;
    };
    for (int k = 0; k < n; ++k)
        if (!add(reversed ? t1 - k * step : t0 + k * step)) return kFailed;
    return add(reversed ? t0 : t1) ? 0 : kFailed;
}

} // namespace

TplPolyLineApproximatorI::~TplPolyLineApproximatorI() = default;

TplPolyLineApproximatorI* TplPolyLineApproximatorI::createTplPolyLineApproximator() {
    return new (std::nothrow) TplPolyLineApproximator();
}

bool TplPolyLineApproximator::setPitch(double pitch) {
    if (pitch < 0) return false;
    m_pitch = pitch;
    return true;
}

bool TplPolyLineApproximator::setDivisionNumber(int count) {
    if (count < 0) return false;
    m_divisionNumber = count;
    return true;
}

bool TplPolyLineApproximator::setTolerance(double tolerance) {
    if (tolerance < 0) return false;
    m_tolerance = tolerance;
    return true;
}

bool TplPolyLineApproximator::setAngleTolerance(double angle, int unit) {
    if (angle < 0 || (unit != 0 && unit != 1)) return false;
    m_angle = unit == 0 ? angle * M_PI / 180.0 : angle;
    return true;
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, std::vector<P3>& points, SandBox* sandbox,
                                         bool followSense) const {
    std::vector<double> parameters;
    return approximate(edge, points, &parameters, sandbox, followSense);
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, std::vector<P3>& points,
                                         std::vector<double>* parameterOut, SandBox*, bool followSense) const {
    points.clear();
    if (parameterOut) parameterOut->clear();
    if (m_mode < 0 || m_mode > 2) return -100;

    const TplCurveI* entity = edge.getCurve();
    const Vectora::GeoCurveI* curve = entity ? entity->getGeometry() : nullptr;
    if (!curve) return m_mode == 2 ? -103 : kFailed;
    Numerix::RangeT<double> range;
    if (!edge.getParameterArea(range)) return kFailed;
    Numerix::EDirection direction = Numerix::eForward;
    if (followSense && !edge.getDirection(direction)) return kFailed;
    const bool reversed = followSense && direction != Numerix::eForward;
    const double t0 = range.getLower(), t1 = range.getUpper();

    std::vector<double> parameters;
    if (m_mode == 0 || m_mode == 1) {
        int n = m_divisionNumber;
        if (m_mode == 1) {
            double length = 0.0;
            if (Vectora::GeometricOperator::estimateRoughCurveLength(*curve, range, length) < 0) return kFailed;
            // Point count int(L / h) + 1 when the pitch is below the length,
            // else the two ends.
            n = m_pitch < length ? static_cast<int>(length / m_pitch) : 1;
        }
        const int st = divide(*curve, t0, t1, n, reversed, points, parameters);
        if (parameterOut) *parameterOut = std::move(parameters);
        return st;
    }

    // Mode 2. Seed from the B-spline's knots or Greville values when they
    // give more than two interior values, else the ends and the middle.
    std::vector<double> seed;
    if (curve->getGeometricType() == Vectora::eGeoBSplineCurve) {
        const auto* spline = dynamic_cast<const Vectora::GeoBSplineCurveI*>(curve);
        std::vector<double> values;
        if (!spline) return kFailed;
        const bool ok = m_distinctKnots ? spline->getDistinctKnots(values) : spline->getGrevilleParameters(values);
        if (!ok) return kFailed;
        const int count = static_cast<int>(values.size());
        int i = 0;
        while (i < count && !(values[i] > t0)) ++i;
        if (i == count) i = 0;
        int d = 0;
        if (i + 1 < count && values[i + 1] < t1) {
            d = i + 1;
            while (d + 1 < count && values[d + 1] < t1) ++d;
        }
        if (d - i > 2) {
            seed.push_back(t0);
            for (int k = i; k < d; ++k) seed.push_back(values[k]);
            seed.push_back(t1);
        }
    }
    if (seed.empty()) seed = {t0, 0.5 * (t0 + t1), t1};

    std::vector<P3> pts;
    pts.reserve(seed.size());
    for (double t : seed) {
        P3 p;
        if (curve->evalPoint(t, p) != 0) return kFailed;
        pts.push_back(p);
    }
    parameters = seed;
    std::vector<int> order(seed.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);

    const double limit = m_tolerance * m_tolerance;
    for (int pass = 0; pass < m_maxPasses; ++pass) {
        std::vector<int> next;
        next.reserve(order.size() * 2);
        bool inserted = false;
        for (std::size_t k = 0; k + 1 < order.size(); ++k) {
            const int a = order[k], b = order[k + 1];
            next.push_back(a);
            const double m = 0.5 * (parameters[a] + parameters[b]);
            P3 q;
            if (curve->evalPoint(m, q) != 0) return kFailed;
            double d2 = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double mid = 0.5 * (pts[a][c] + pts[b][c]);
                d2 += (q[c] - mid) * (q[c] - mid);
            }
            if (d2 > limit) {
                next.push_back(static_cast<int>(pts.size()));
                pts.push_back(q);
                parameters.push_back(m);
                inserted = true;
            }
        }
        if (!order.empty()) next.push_back(order.back());
        order.swap(next);
        if (!inserted) break;
    }

    points.reserve(order.size());
    if (reversed) std::reverse(order.begin(), order.end());
    std::vector<double> ordered;
    ordered.reserve(order.size());
    for (int k : order) {
        points.push_back(pts[k]);
        ordered.push_back(parameters[k]);
    }
    if (parameterOut) *parameterOut = std::move(ordered);
    return 0;
}

} // namespace Arbex
