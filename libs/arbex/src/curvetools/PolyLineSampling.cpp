#include "curvetools/PolyLineSampling.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/SandBoxLease.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricOperator.h>

namespace Arbex::PolyLineSampling {

namespace {

constexpr int kFailed = -50;

// The curve's point, put onto the plane when one is set.
class PointSource {
public:
    PointSource(const Vectora::GeoCurveFunctionI& curve, const Vectora::GeoPlaneI* plane)
        : m_curve(curve), m_plane(plane) {}

    bool eval(double t, P3& p) const {
        if (m_curve.evalPoint(t, p) != 0) return false;
        if (m_plane) {
            const P3& o = m_plane->getOrigin();
            const P3& n = m_plane->getNormal();
            double d = 0.0;
            for (int c = 0; c < 3; ++c) d += (p[c] - o[c]) * n[c];
            for (int c = 0; c < 3; ++c) p[c] -= d * n[c];
        }
        return true;
    }

    // Squared distance of the midpoint sample q from the segment a b: the
    // chord midpoint for the plain tool, the nearest segment point for the
    // projecting one. Negative when the nearest point cannot be found.
    double deviation(const P3& a, const P3& b, const P3& q) const {
        double d2 = 0.0;
        if (!m_plane) {
            for (int c = 0; c < 3; ++c) {
                const double mid = 0.5 * (a[c] + b[c]);
                d2 += (q[c] - mid) * (q[c] - mid);
            }
            return d2;
        }
        // A chord that the projection collapsed to a point.
        if (a.squaredDistance(b) == 0.0) return q.squaredDistance(a);
        P3 nearest;
        double distance = 0.0;
        if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, q, nearest, distance) < 0) return -1.0;
        return q.squaredDistance(nearest);
    }

private:
    const Vectora::GeoCurveFunctionI& m_curve;
    const Vectora::GeoPlaneI* m_plane;
};

int divide(const PointSource& source, double t0, double t1, std::size_t n, bool reversed, std::vector<P3>& points,
           std::vector<double>& parameters) {
    const double step = n > 0 ? std::abs(t1 - t0) / static_cast<double>(n) : 0.0;
    points.reserve(n + 1);
    parameters.reserve(n + 1);
    auto add = [&](double t) {
        P3 p;
        if (!source.eval(t, p)) return false;
        points.push_back(p);
        parameters.push_back(t);
        return true;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double offset = static_cast<double>(k) * step;
        if (!add(reversed ? t1 - offset : t0 + offset)) return kFailed;
    }
    return add(reversed ? t0 : t1) ? 0 : kFailed;
}

} // namespace

int seedParameters(const Vectora::GeoCurveFunctionI& curve, double t0, double t1, bool distinctKnots,
                   std::vector<double>& seed) {
    seed.clear();
    if (curve.getGeometricType() == Vectora::eGeoBSplineCurve) {
        const auto* spline = dynamic_cast<const Vectora::GeoBSplineCurveI*>(&curve);
        std::vector<double> values;
        if (!spline) return kFailed;
        const bool ok = distinctKnots ? spline->getDistinctKnots(values) : spline->getGrevilleParameters(values);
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
    return 0;
}

int edgeDimension(const TplEdgeI& edge) {
    const TplCurveI* entity = edge.getCurve();
    const Vectora::GeoCurveI* curve = entity ? entity->getGeometry() : nullptr;
    return curve ? curve->getDimension() : 0;
}

int sampleEdge(const SettingsS& settings, const TplEdgeI& edge, bool followSense, std::vector<P3>& points,
               std::vector<double>& parameterOut) {
    points.clear();
    parameterOut.clear();
    if (settings.mode < 0 || settings.mode > 2) return -100;

    const TplCurveI* entity = edge.getCurve();
    const Vectora::GeoCurveI* curve = entity ? entity->getGeometry() : nullptr;
    if (!curve) return settings.mode == 2 ? -103 : kFailed;
    Numerix::RangeT<double> range;
    if (!edge.getParameterArea(range)) return kFailed;
    Numerix::EDirection direction = Numerix::eForward;
    if (followSense && !edge.getDirection(direction)) return kFailed;
    const bool reversed = followSense && direction != Numerix::eForward;
    const double t0 = range.getLower(), t1 = range.getUpper();
    const PointSource source(*curve, settings.plane);

    if (settings.mode == 0 || settings.mode == 1) {
        std::size_t n = settings.divisionNumber > 0 ? static_cast<std::size_t>(settings.divisionNumber) : 0;
        if (settings.mode == 1) {
            // A pitch of 0 would ask for unbounded points.
            if (!(settings.pitch > 0)) return -3;
            double length = 0.0;
            if (Vectora::GeometricOperator::estimateRoughCurveLength(*curve, range, length) < 0) return kFailed;
            // int(L / h) + 1 points when the pitch is below the length, else
            // the two ends.
            const double segments = settings.pitch < length ? std::floor(length / settings.pitch) : 1.0;
            if (!(segments < static_cast<double>(kMaxFixedPoints))) return -3;
            n = static_cast<std::size_t>(segments);
        }
        if (n >= kMaxFixedPoints) return -3;
        return divide(source, t0, t1, n, reversed, points, parameterOut);
    }

    std::vector<double> parameters;
    if (seedParameters(*curve, t0, t1, settings.distinctKnots, parameters) != 0) return kFailed;
    std::vector<P3> pts;
    pts.reserve(parameters.size());
    for (double t : parameters) {
        P3 p;
        if (!source.eval(t, p)) return kFailed;
        pts.push_back(p);
    }
    std::vector<int> order(parameters.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);

    const double limit = settings.tolerance * settings.tolerance;
    int status = 0;
    for (int pass = 0; pass < settings.maxPasses; ++pass) {
        if (pts.size() >= kMaxAdaptivePoints) {
            status = 4;
            break;
        }
        std::vector<int> next;
        next.reserve(order.size() * 2);
        bool inserted = false;
        for (std::size_t k = 0; k + 1 < order.size(); ++k) {
            const int a = order[k], b = order[k + 1];
            next.push_back(a);
            const double m = 0.5 * (parameters[static_cast<std::size_t>(a)] + parameters[static_cast<std::size_t>(b)]);
            P3 q;
            if (!source.eval(m, q)) return kFailed;
            const double d2 = source.deviation(pts[static_cast<std::size_t>(a)], pts[static_cast<std::size_t>(b)], q);
            if (d2 < 0) return kFailed;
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

    if (reversed) std::reverse(order.begin(), order.end());
    points.reserve(order.size());
    parameterOut.reserve(order.size());
    for (int k : order) {
        points.push_back(pts[static_cast<std::size_t>(k)]);
        parameterOut.push_back(parameters[static_cast<std::size_t>(k)]);
    }
    return status;
}

int fillPolyLine(const std::vector<P3>& points, Facetta::PolyLineI& polyline) {
    polyline.clear();
    for (const P3& p : points)
        if (polyline.addPoint(p.data(), false) < 0) return kFailed;
    return 0;
}

int approximateInto(const SettingsS& settings, const TplEdgeI& edge, Facetta::PolyLineI& polyline,
                    SandBox* sandbox, bool followSense) {
    if (settings.mode < 0 || settings.mode > 2) return -100;
    const int dimension = edgeDimension(edge);
    if (dimension > 0 && dimension != polyline.getDimension()) return -3;
    std::unique_ptr<Numerix::SandBoxScope> scope;
    try {
        scope = std::make_unique<Numerix::SandBoxScope>(sandbox);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    int status = 0;
    {
        Numerix::SandBoxLease<SandBox::Point3Container> points(scope->get());
        Numerix::SandBoxLease<SandBox::DoubleContainer> parameters(scope->get());
        if (!points || !parameters) return -99;
        status = sampleEdge(settings, edge, followSense, *points, *parameters);
        // A polyline given by reference is left as it was on failure.
        if (status >= 0) {
            const int filled = fillPolyLine(*points, polyline);
            if (filled < 0) status = filled;
        }
        const bool givenBack = parameters.release() & points.release();
        if (!givenBack && scope->isCallers()) return -98;
    }
    return status;
}

int approximateNew(const SettingsS& settings, const TplEdgeI& edge, Facetta::PolyLineI*& polyline,
                   SandBox* sandbox, bool followSense) {
    const double tolerance[2] = {1e-14, 1e-8};
    std::unique_ptr<Facetta::PolyLineI> made(Facetta::PolyLineFactory::createPolyLine(tolerance, 3));
    if (!made) return -99;
    const int status = approximateInto(settings, edge, *made, sandbox, followSense);
    if (status < 0) return status;
    polyline = made.release();
    return status;
}

} // namespace Arbex::PolyLineSampling
