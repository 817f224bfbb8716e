#include "curvetools/Tpl3DPolyLineApproximator.h"

#include <algorithm>
#include <new>

#include <arbex/TplBoundaryI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <facetta/PolyLineI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>

#include "curvetools/PolyLineSampling.h"

namespace Arbex {

namespace {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

constexpr int kFailed = -50;

// One curve on the surface while it is refined: points are appended, the
// order list carries the curve order. Edges keep parameters and their uv
// curve; segments and polylines keep uv points only.
struct SurfaceCurve {
    std::vector<int> order;
    std::vector<P3> points;
    std::vector<P3> uvs;
    std::vector<double> parameters;
    const Vectora::GeoCurveFunctionI* curve = nullptr;
    bool closed = false;
    bool reversed = false;

    // Output indices in order, reversed when so.
    std::vector<int> outputOrder() const {
        std::vector<int> out = order;
        if (reversed) std::reverse(out.begin(), out.end());
        return out;
    }
};

bool evalUV(const Vectora::GeoCurveFunctionI& curve, double t, P3& uv) {
    if (curve.evalPoint(t, uv) < 0) return false;
    uv[2] = 0.0;
    return true;
}

bool evalOnSurface(const Vectora::GeoSurfaceFunctionI& surface, const P3& uv, P3& p) {
    return surface.evalPoint(uv[0], uv[1], p) >= 0;
}

// Appends a sample (uv point, parameter for edges) and its surface point.
bool addSample(SurfaceCurve& c, const Vectora::GeoSurfaceFunctionI& surface, const P3& uv, double t) {
    P3 p;
    if (!evalOnSurface(surface, uv, p)) return false;
    c.points.push_back(p);
    c.uvs.push_back(uv);
    if (c.curve) c.parameters.push_back(t);
    return true;
}

// Refinement passes: 0, 4 when the point limit stopped them, -50.
int refine(SurfaceCurve& c, const Vectora::GeoSurfaceFunctionI& surface, double tolerance, std::uint64_t maxPasses) {
    const double limit = tolerance * tolerance;
    for (std::uint64_t pass = 0; pass < maxPasses; ++pass) {
        if (c.points.size() >= PolyLineSampling::kMaxAdaptivePoints) return 4;
        std::vector<int> next;
        next.reserve(c.order.size() * 2);
        bool inserted = false;
        for (std::size_t k = 0; k + 1 < c.order.size(); ++k) {
            const auto a = static_cast<std::size_t>(c.order[k]), b = static_cast<std::size_t>(c.order[k + 1]);
            next.push_back(c.order[k]);
            P3 uv;
            double t = 0.0;
            if (c.curve) {
                t = 0.5 * (c.parameters[a] + c.parameters[b]);
                if (!evalUV(*c.curve, t, uv)) return kFailed;
            } else {
                uv = (c.uvs[a] + c.uvs[b]) * 0.5;
            }
            P3 q;
            if (!evalOnSurface(surface, uv, q)) return kFailed;
            const P3 mid = (c.points[a] + c.points[b]) * 0.5;
            if (q.squaredDistance(mid) > limit) {
                next.push_back(static_cast<int>(c.points.size()));
                c.points.push_back(q);
                c.uvs.push_back(uv);
                if (c.curve) c.parameters.push_back(t);
                inserted = true;
            }
        }
        if (!c.order.empty()) next.push_back(c.order.back());
        c.order.swap(next);
        if (!inserted) break;
    }
    return 0;
}

int startEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface, double tolerance, SurfaceCurve& c) {
    const TplCurveI* entity = edge.getCurve();
    const Vectora::GeoCurveI* curve = entity ? entity->getGeometry() : nullptr;
    if (!curve) return -103;
    if (curve->getDimension() != 2) return -3;
    Numerix::RangeT<double> range;
    if (!edge.getParameterArea(range)) return kFailed;
    std::vector<double> seed;
    if (PolyLineSampling::seedParameters(*curve, range.getLower(), range.getUpper(), false, seed) != 0)
        return kFailed;
    c.curve = curve;
    for (double t : seed) {
        P3 uv;
        if (!evalUV(*curve, t, uv) || !addSample(c, surface, uv, t)) return kFailed;
        c.order.push_back(static_cast<int>(c.order.size()));
    }
    c.closed = c.points.front().squaredDistance(c.points.back()) < tolerance * tolerance;
    return 0;
}

int readSense(const TplEdgeI& edge, bool followSense, bool& reversed) {
    reversed = false;
    if (!followSense) return 0;
    Numerix::EDirection direction = Numerix::eForward;
    if (!edge.getDirection(direction)) return kFailed;
    reversed = direction != Numerix::eForward;
    return 0;
}

void writeVectors(const SurfaceCurve& c, std::vector<P3>& points, std::vector<P3>* uvPoints) {
    for (int k : c.outputOrder()) {
        points.push_back(c.points[static_cast<std::size_t>(k)]);
        if (uvPoints) uvPoints->push_back(c.uvs[static_cast<std::size_t>(k)]);
    }
}

// Every point but the last, then the polylines closed when the curve is,
// else the last point appended.
int writePolyLines(const SurfaceCurve& c, Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline) {
    polyline.clear();
    if (uvPolyline) uvPolyline->clear();
    const std::vector<int> order = c.outputOrder();
    if (order.empty()) return 0;
    auto append = [&](int k) {
        if (polyline.addPoint(c.points[static_cast<std::size_t>(k)].data(), false) < 0) return false;
        return !uvPolyline || uvPolyline->addPoint(c.uvs[static_cast<std::size_t>(k)].data(), false) >= 0;
    };
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        if (!append(order[i])) return kFailed;
    if (c.closed) {
        if (!polyline.close() || (uvPolyline && !uvPolyline->close())) return kFailed;
        return 0;
    }
    return append(order.back()) ? 0 : kFailed;
}

int startPolyLine(const Facetta::PolyLineI& input, const Vectora::GeoSurfaceFunctionI& surface, double tolerance,
                  SurfaceCurve& c) {
    const int n = input.getNumberOfPoints();
    if (n < 2) return kFailed;
    for (int i = 0; i < n; ++i) {
        P3 p;
        if (input.getCoordinatesOfPoint(i, p, false) < 0) return kFailed;
        if (!addSample(c, surface, P3(p[0], p[1], 0.0), 0.0)) return kFailed;
        c.order.push_back(i);
    }
    if (input.isClosed()) {
        c.closed = true;
        c.order.push_back(0);
    } else {
        c.closed = c.points.front().squaredDistance(c.points.back()) < tolerance * tolerance;
    }
    return 0;
}

bool fits(const Facetta::PolyLineI& polyline, const Facetta::PolyLineI* uvPolyline) {
    return polyline.getDimension() == 3 && (!uvPolyline || uvPolyline->getDimension() == 2);
}

} // namespace

Tpl3DPolyLineApproximatorI::~Tpl3DPolyLineApproximatorI() = default;

Tpl3DPolyLineApproximatorI* Tpl3DPolyLineApproximatorI::create3DPolyLineApproximator() {
    return new (std::nothrow) Tpl3DPolyLineApproximator();
}

bool Tpl3DPolyLineApproximator::setMaximumPasses(std::uint64_t passes) {
    if (passes == 0) return false;
    m_maxPasses = passes;
    return true;
}

bool Tpl3DPolyLineApproximator::setTolerance(double tolerance) {
    if (!(tolerance > 0)) return false;
    m_tolerance = tolerance;
    return true;
}

int Tpl3DPolyLineApproximator::approximateUVSegment(const P2& start, const P2& end,
                                                    const Vectora::GeoSurfaceFunctionI& surface,
                                                    std::vector<P3>& points, std::vector<P3>* uvPoints) const {
    points.clear();
    if (uvPoints) uvPoints->clear();
    SurfaceCurve c;
    if (!addSample(c, surface, P3(start[0], start[1], 0.0), 0.0) ||
        !addSample(c, surface, P3(end[0], end[1], 0.0), 0.0))
        return kFailed;
    c.order = {0, 1};
    const int status = refine(c, surface, m_tolerance, m_maxPasses);
    if (status < 0) return status;
    writeVectors(c, points, uvPoints);
    return status;
}

int Tpl3DPolyLineApproximator::approximateEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface,
                                               std::vector<P3>& points, std::vector<P3>* uvPoints,
                                               bool followSense) const {
    points.clear();
    if (uvPoints) uvPoints->clear();
    SurfaceCurve c;
    if (const int s = startEdge(edge, surface, m_tolerance, c); s < 0) return s;
    if (const int s = readSense(edge, followSense, c.reversed); s < 0) return s;
    const int status = refine(c, surface, m_tolerance, m_maxPasses);
    if (status < 0) return status;
    writeVectors(c, points, uvPoints);
    return status;
}

int Tpl3DPolyLineApproximator::approximateEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface,
                                               Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline,
                                               bool followSense) const {
    if (!fits(polyline, uvPolyline)) return -3;
    SurfaceCurve c;
    if (const int s = startEdge(edge, surface, m_tolerance, c); s < 0) return s;
    if (const int s = readSense(edge, followSense, c.reversed); s < 0) return s;
    const int status = refine(c, surface, m_tolerance, m_maxPasses);
    if (status < 0) return status;
    const int written = writePolyLines(c, polyline, uvPolyline);
    return written < 0 ? written : status;
}

int Tpl3DPolyLineApproximator::approximatePolyLine(const Facetta::PolyLineI& uvInput,
                                                   const Vectora::GeoSurfaceFunctionI& surface,
                                                   std::vector<P3>& points, std::vector<P3>* uvPoints) const {
    points.clear();
    if (uvPoints) uvPoints->clear();
    if (uvInput.getDimension() != 2) return -3;
    SurfaceCurve c;
    if (const int s = startPolyLine(uvInput, surface, m_tolerance, c); s < 0) return s;
    const int status = refine(c, surface, m_tolerance, m_maxPasses);
    if (status < 0) return status;
    writeVectors(c, points, uvPoints);
    return status;
}

int Tpl3DPolyLineApproximator::approximatePolyLine(const Facetta::PolyLineI& uvInput,
                                                   const Vectora::GeoSurfaceFunctionI& surface,
                                                   Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline) const {
    if (uvInput.getDimension() != 2 || !fits(polyline, uvPolyline)) return -3;
    SurfaceCurve c;
    if (const int s = startPolyLine(uvInput, surface, m_tolerance, c); s < 0) return s;
    const int status = refine(c, surface, m_tolerance, m_maxPasses);
    if (status < 0) return status;
    const int written = writePolyLines(c, polyline, uvPolyline);
    return written < 0 ? written : status;
}

int Tpl3DPolyLineApproximator::approximateBoundary(const TplBoundaryI& boundary, const TplFaceI& face,
                                                   std::vector<P3>& points, std::vector<P3>* uvPoints,
                                                   bool followSense) const {
    points.clear();
    if (uvPoints) uvPoints->clear();
    std::vector<TplEdgeI*> edges;
    std::vector<Numerix::EDirection> directions;
    const ETplReturn listed = boundary.getUVEdges(edges, face.getId(), &directions);
    if (listed < 0) return listed;
    // A bundled edge without a uv edge on this face would leave a gap in
    // the loop.
    if (listed > 0 || directions.size() != edges.size()) return kFailed;
    for (const TplEdgeI* edge : edges)
        if (!edge || PolyLineSampling::edgeDimension(*edge) != 2) return edge ? -3 : kFailed;
    const TplSurfaceI* entity = face.getSurface();
    const Vectora::GeoSurfaceI* surface = entity ? entity->getGeometry() : nullptr;
    if (!surface) return -103;

    std::vector<SurfaceCurve> curves(edges.size());
    for (std::size_t j = 0; j < edges.size(); ++j)
        if (const int s = startEdge(*edges[j], *surface, m_tolerance, curves[j]); s < 0) return s;
    int status = 0;
    for (SurfaceCurve& c : curves) {
        const int s = refine(c, *surface, m_tolerance, m_maxPasses);
        if (s < 0) return s;
        if (s > 0) status = s;
    }
    for (std::size_t j = 0; j < edges.size(); ++j) {
        if (!followSense) continue;
        Numerix::EDirection sense = Numerix::eForward;
        if (!edges[j]->getDirection(sense)) return kFailed;
        curves[j].reversed = directions[j] != sense;
    }

    const double limit = m_tolerance * m_tolerance;
    for (std::size_t j = 0; j < curves.size(); ++j) {
        const std::vector<int> order = curves[j].outputOrder();
        std::size_t first = 0;
        if (j > 0 && !order.empty() && !points.empty() &&
            points.back().squaredDistance(curves[j].points[static_cast<std::size_t>(order.front())]) < limit)
            first = 1;
        for (std::size_t i = first; i < order.size(); ++i) {
            const auto k = static_cast<std::size_t>(order[i]);
            points.push_back(curves[j].points[k]);
            if (uvPoints) uvPoints->push_back(curves[j].uvs[k]);
        }
    }
    return status;
}

} // namespace Arbex
