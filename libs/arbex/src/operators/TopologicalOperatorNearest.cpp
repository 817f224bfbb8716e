#include "TplNearestSupport.h"

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/GeoTessellatedCurve.h>
#include <arbex/GeoTessellatedFace.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <numerix/BVHLineNearestTracer_SelfStorageT.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Arbex {

namespace {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

ETplReturn converted(int status) { return toTplReturn(static_cast<Vectora::EGeoReturn>(status)); }

std::uint64_t iterations(int limit) { return limit > 0 ? static_cast<std::uint64_t>(limit) : 0u; }

// Where the projection of a point lands on a polyline segment, as a curve
// parameter (not clamped; the mean on a degenerate segment).
double seedParameter(const P3& a, const P3& b, double ta, double tb, const P3& point, int dimension) {
    double e = 0.0, f = 0.0;
    for (int k = 0; k < dimension; ++k) {
        e += (b[k] - a[k]) * (b[k] - a[k]);
        f += (point[k] - a[k]) * (b[k] - a[k]);
    }
    return e > 1e-14 ? ta + (tb - ta) * f / e : 0.5 * (ta + tb);
}

// The segment tree of an edge's cached polyline.
struct EdgePolyline {
    std::shared_ptr<Vectora::GeoTessellatedCurve> line;
    std::vector<Numerix::SegmentIndexPair> segments;
    Numerix::BVHSegmentTreeT<double, 3> tree;

    ETplReturn build(TplEdgeI& edge) {
        line = edge.referTessellatedCurve(-1).lock();
        if (!line) return eTplMissingPart;
        const auto n = static_cast<std::int32_t>(line->getPoints().size());
        for (std::int32_t i = 1; i < n; ++i) segments.emplace_back(i - 1, i);
        tree.setSource(&line->getPoints(), &segments);
        return tree.build() < 0 ? eTplOtherFailure : eTplSuccess;
    }
};

// Range, curve geometry (2D or 3D) of an edge.
ETplReturn readEdge(const TplEdgeI& edge, Numerix::RangeT<double>& range, const Vectora::GeoCurveI*& curve) {
    if (!edge.getParameterArea(range)) return eTplMissingPart;
    curve = TopologicalOperator::getGeometry(edge);
    if (!curve) return eTplMissingPart;
    const int dimension = curve->getDimension();
    return dimension == 2 || dimension == 3 ? eTplSuccess : eTplOtherFailure;
}

// Snaps (u, v) onto the nearest point of the nearest boundary curve unless
// it is inside the face and nearer than that point.
ETplReturn keepInside(const P3& query, const Vectora::GeoSurfaceI& surface,
                      const Vectora::GeoTessellatedBoundary& boundary, const std::vector<int>& segmentEdges,
                      const std::vector<TplEdgeI*>& uvEdges, double tolerance, double* uv) {
    Numerix::BVHNearestTracer_SelfStorageT<double, 2> near2(1.2 * boundary.getParameterTolerance(), 1);
    near2.setQueryPoint(P2(uv[0], uv[1]));
    boundary.traceNearestSegment(near2);
    if (!near2.isFound() && boundary.isInside(P2(uv[0], uv[1]))) return eTplSuccess;

    Numerix::BVHNearestTracer_SelfStorageT<double, 3> near3(-1, 1);
    near3.setQueryPoint(query);
    boundary.getTree().trace(near3);
    if (!near3.isFound()) return eTplSuccess;
    const auto id = static_cast<std::size_t>(near3.getNearestId());
    if (id >= boundary.getSegments().size() || id >= segmentEdges.size()) return eTplOtherFailure;
    const auto& segment = boundary.getSegments()[id];
    const auto& points = boundary.getPoints();
    const auto& parameters = boundary.getParameters();
    const auto ia = static_cast<std::size_t>(segment.first), ib = static_cast<std::size_t>(segment.second);
    const double t0 = seedParameter(points[ia], points[ib], parameters[ia], parameters[ib], near3.getNearestPoint(), 3);

    const auto use = static_cast<std::size_t>(segmentEdges[id]);
    if (use >= uvEdges.size() || !uvEdges[use]) return eTplMissingPart;
    const TplEdgeI& uvEdge = *uvEdges[use];
    Numerix::RangeT<double> range;
    if (!uvEdge.getParameterArea(range)) return eTplMissingPart;
    const Vectora::GeoCurveI* curve = TopologicalOperator::getGeometry(uvEdge);
    if (!curve) return eTplMissingPart;
    double t = t0;
    const int near = Vectora::GeometricOperator::getNearestPnt(&query[0], *curve, t0, surface, tolerance,
                                                               Vectora::eParameter, &t, 30, &range);
    if (near < 0) return converted(near);
    P3 rows[2];
    const int ev = curve->evalDerivatives(rows, t, 1, -1);
    if (ev < 0) return converted(ev);
    // The projection stays only when it is inside and nearer than the
    // boundary point: near a boundary it may have stopped short of the
    // true projection, and a side test against one edge misses the others.
    P3 onBoundary, onProjection;
    if (surface.evalPoint(rows[0][0], rows[0][1], onBoundary) < 0) return eTplOtherFailure;
    const bool inside = boundary.isInside(P2(uv[0], uv[1]));
    if (inside && surface.evalPoint(uv[0], uv[1], onProjection) >= 0 &&
        onProjection.squaredDistance(query) <= onBoundary.squaredDistance(query))
        return eTplSuccess;
    uv[0] = rows[0][0];
    uv[1] = rows[0][1];
    return eTplSuccess;
}

} // namespace

ETplReturn TopologicalOperator::getNearestPnt(const double* point, const TplFaceI& face, double tolerance,
                                              Vectora::EPointType type, double* output, int maxIterations) {
    auto& editable = const_cast<TplFaceI&>(face); // the caches are built on request
    const Vectora::GeoSurfaceI* surface = getGeometry(face);
    if (!surface) return eTplMissingPart;
    std::shared_ptr<Vectora::GeoTessellatedFace> mesh = editable.referTessellatedFace(-1).lock();
    std::vector<int> segmentEdges;
    std::vector<TplEdgeI*> uvEdges;
    std::shared_ptr<Vectora::GeoTessellatedBoundary> boundary =
        editable.referTessellatedBoundary(&segmentEdges, nullptr, &uvEdges, nullptr, nullptr, nullptr).lock();
    if (!mesh || !boundary || mesh->getTriangles().size() < 3) return eTplMissingPart;

    std::vector<Numerix::PolygonT<int, 3>> triangles;
    const auto& corners = mesh->getTriangles();
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
        triangles.emplace_back(corners[i], corners[i + 1], corners[i + 2]);
    Numerix::BVHPolygonTreeT<double, 3> tree;
    tree.setPolygons(&triangles, &mesh->getPoints());
    if (tree.build() < 0) return eTplOtherFailure;
    const P3 query(point);
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> nearest(-1, 1);
    nearest.setQueryPoint(query);
    tree.trace(nearest, nullptr);
    if (!nearest.isFound() || nearest.getNearestId() < 0) return eTplOtherFailure;

    const auto& tri = triangles[static_cast<std::size_t>(nearest.getNearestId())];
    const auto& pts = mesh->getPoints();
    const auto& uvs = mesh->getUVPoints();
    P2 cornerUV[3];
    Numerix::AABBT<double, 2> box = Numerix::AABBT<double, 2>::emptyBox();
    for (int k = 0; k < 3; ++k) {
        cornerUV[k] = uvs[static_cast<std::size_t>(tri[k])];
        box.add(cornerUV[k]);
    }
    const double umin = box.getMin()[0], umax = box.getMax()[0], vmin = box.getMin()[1], vmax = box.getMax()[1];
    const double umid = 0.5 * (umin + umax), vmid = 0.5 * (vmin + vmax);
    double weights[3];
    double uv[2];
    int status = 1;
    const std::uint64_t limit = iterations(maxIterations);
    // A degenerate triangle has no barycentric seed: start the retries.
    if (Numerix::MathematicalOperator::getBaryCentricCoordinate(pts[static_cast<std::size_t>(tri[0])],
                                                               pts[static_cast<std::size_t>(tri[1])],
                                                               pts[static_cast<std::size_t>(tri[2])],
                                                               nearest.getNearestPoint(),
                                                               weights) == Numerix::eMathSuccess) {
        const double start[2] = {
            weights[0] * cornerUV[0][0] + weights[1] * cornerUV[1][0] + weights[2] * cornerUV[2][0],
            weights[0] * cornerUV[0][1] + weights[1] * cornerUV[1][1] + weights[2] * cornerUV[2][1]};
        status = Vectora::GeometricOperator::getNearestPnt(point, *surface, start, tolerance, Vectora::eParameter,
                                                           uv, limit, &box);
    }
    const double retries[9][2] = {{umid, vmid}, {umax, vmid}, {umid, vmin}, {umin, vmid}, {umid, vmax},
                                  {umax, vmin}, {umin, vmin}, {umin, vmax}, {umax, vmax}};
    for (int r = 0; r < 9 && status != 0; ++r)
        status = Vectora::GeometricOperator::getNearestPnt(point, *surface, retries[r], tolerance,
                                                           Vectora::eParameter, uv, limit / 2, &box);
    if (status < 0) return converted(status);
    // The seed triangle's box may have stopped the search short of the
    // projection: go on from there within the whole face's box.
    Numerix::AABBT<double, 2> faceBox = Numerix::AABBT<double, 2>::emptyBox();
    for (const P2& p : uvs) faceBox.add(p);
    const double reached[2] = {uv[0], uv[1]};
    const int polished = Vectora::GeometricOperator::getNearestPnt(point, *surface, reached, tolerance,
                                                                  Vectora::eParameter, uv, limit, &faceBox);
    P3 before, after;
    if (polished < 0 || surface->evalPoint(reached[0], reached[1], before) < 0 ||
        surface->evalPoint(uv[0], uv[1], after) < 0 ||
        after.squaredDistance(P3(point)) > before.squaredDistance(P3(point))) {
        uv[0] = reached[0];
        uv[1] = reached[1];
    }

    if (const ETplReturn s =
            keepInside(query, *surface, *boundary, segmentEdges, uvEdges, tolerance, uv);
        s < 0)
        return s;
    if (type != Vectora::eSpacePoint) {
        output[0] = uv[0];
        output[1] = uv[1];
        return eTplSuccess;
    }
    const int ev = surface->evalPoint(uv[0], uv[1], output);
    return ev < 0 ? converted(ev) : eTplSuccess;
}

ETplReturn TopologicalOperator::getNearestPnt(const double* point, const TplFaceI& face, double tolerance,
                                              Vectora::EPointType type, ResultPointI& result) {
    result.clear();
    double found[3] = {0.0, 0.0, 0.0};
    const ETplReturn status = getNearestPnt(point, face, tolerance, type, found, 30);
    if (status >= 0) {
        result.setPoint(found);
        P3 onFace(found);
        if (type != Vectora::eSpacePoint && face.evalPoint(found[0], found[1], onFace) < 0) return eTplOtherFailure;
        result.setSquaredDistance(onFace.squaredDistance(P3(point)));
    }
    result.setStatus(status);
    return status;
}

ETplReturn TopologicalOperator::getNearestPnt(const Numerix::PointT<double, 3>& point, const TplFaceI& face,
                                              double tolerance, Vectora::EPointType type,
                                              ResultPointI& result) {
    return getNearestPnt(&point[0], face, tolerance, type, result);
}

ETplReturn TopologicalOperator::getNearestPnt(const double* point, const TplEdgeI& edge, double tolerance,
                                              Vectora::EPointType type, double* output, int maxIterations) {
    Numerix::RangeT<double> range;
    const Vectora::GeoCurveI* curve = nullptr;
    if (const ETplReturn s = readEdge(edge, range, curve); s < 0) return s;
    EdgePolyline polyline;
    if (const ETplReturn s = polyline.build(const_cast<TplEdgeI&>(edge)); s < 0) return s;
    const P3 query(point);
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> nearest(-1, 1);
    nearest.setQueryPoint(query);
    polyline.tree.trace(nearest);
    if (!nearest.isFound() || nearest.getNearestId() < 0) return eTplOtherFailure;
    const auto& segment = polyline.segments[static_cast<std::size_t>(nearest.getNearestId())];
    const auto& pts = polyline.line->getPoints();
    const auto& params = polyline.line->getParameters();
    const auto a = static_cast<std::size_t>(segment.first), b = static_cast<std::size_t>(segment.second);
    const double t0 = seedParameter(pts[a], pts[b], params[a], params[b], query, curve->getDimension());
    const int s = Vectora::GeometricOperator::getNearestPnt(point, *curve, t0, tolerance, type, output,
                                                            iterations(maxIterations), &range);
    return s < 0 ? eTplOtherFailure : eTplSuccess;
}

ETplReturn TopologicalOperator::getNearestPnt(const double* linePoint, const double* lineDirection,
                                              const TplEdgeI& edge, double tolerance, Vectora::EPointType type,
                                              double* output, int maxIterations) {
    Numerix::RangeT<double> range;
    const Vectora::GeoCurveI* curve = nullptr;
    if (const ETplReturn s = readEdge(edge, range, curve); s < 0) return s == eTplOtherFailure ? eTplWrongDimension : s;
    if (curve->getDimension() != 3) return eTplWrongDimension;
    EdgePolyline polyline;
    if (const ETplReturn s = polyline.build(const_cast<TplEdgeI&>(edge)); s < 0) return s;
    Numerix::BVHLineNearestTracer_SelfStorageT<double> nearest(1.0);
    nearest.setQueryLine(P3(linePoint), P3(lineDirection));
    polyline.tree.trace(nearest);
    if (!nearest.isFound() || nearest.getNearestId() < 0) return eTplOtherFailure;
    const auto& segment = polyline.segments[static_cast<std::size_t>(nearest.getNearestId())];
    const auto& pts = polyline.line->getPoints();
    const auto& params = polyline.line->getParameters();
    const auto a = static_cast<std::size_t>(segment.first), b = static_cast<std::size_t>(segment.second);
    const double t0 = seedParameter(pts[a], pts[b], params[a], params[b], P3(linePoint), 3);
    const int s = Vectora::GeometricOperator::getNearestPnt(linePoint, lineDirection, *curve, t0, tolerance, type,
                                                            output, iterations(maxIterations), &range);
    return s < 0 ? eTplOtherFailure : eTplSuccess;
}

ETplReturn TopologicalOperator::getNearestPnt(const double* point, const TplEdgeI& edge, double tolerance,
                                              Vectora::EPointType type, ResultPointI& result) {
    result.clear();
    double found[3] = {0.0, 0.0, 0.0};
    ETplReturn status = getNearestPnt(point, edge, tolerance, type, found, 30);
    P3 start, end;
    if (status >= 0) {
        result.setPoint(found);
        status = edge.getCoordinatesOfPoint(0.0, start);
        if (status >= 0) status = edge.getCoordinatesOfPoint(1.0, end);
    }
    if (status >= 0) {
        const Vectora::GeoCurveI* curve = getGeometry(edge);
        int dimension = type == Vectora::eSpacePoint ? 3 : 2;
        P3 onEdge(found);
        if (type == Vectora::eParameter) {
            dimension = curve ? curve->getDimension() : 3;
            onEdge = P3(0.0, 0.0, 0.0);
            if (edge.evalPoint(found[0], onEdge) < 0) return eTplOtherFailure;
        }
        auto squared = [dimension](const P3& p, const P3& q) {
            double d = 0.0;
            for (int k = 0; k < dimension; ++k) d += (p[k] - q[k]) * (p[k] - q[k]);
            return d;
        };
        result.setSquaredDistance(squared(onEdge, P3(point)));
        const double dS = squared(onEdge, start), dE = squared(onEdge, end), t2 = tolerance * tolerance;
        int ids[2] = {edge.getId(), -1};
        int kind = 1;
        if (!(dS > t2 && dE > t2)) {
            kind = 0;
            ids[0] = edge.getVertexId(dE <= dS);
        }
        result.setInformation(kind, 2, ids);
    }
    result.setStatus(status);
    return status;
}

ETplReturn TopologicalOperator::getNearestPnt(const Numerix::PointT<double, 3>& point, const TplEdgeI& edge,
                                              double tolerance, Vectora::EPointType type,
                                              ResultPointI& result) {
    return getNearestPnt(&point[0], edge, tolerance, type, result);
}

ETplReturn TopologicalOperator::getNearestPnt(const double* point, const std::vector<TplEdgeI*>& edges,
                                              double tolerance, Vectora::EPointType type, std::size_t& index,
                                              ResultPointI& result) {
    return TplNearestSupport::nearestOfEdges(
        edges, [&](const TplEdgeI& e, ResultPointI& r) { return getNearestPnt(point, e, tolerance, type, r); },
        index, result);
}

ETplReturn TopologicalOperator::getNearestPnt(const Numerix::PointT<double, 3>& point,
                                              const std::vector<TplEdgeI*>& edges, double tolerance,
                                              Vectora::EPointType type, std::size_t& index,
                                              ResultPointI& result) {
    return getNearestPnt(&point[0], edges, tolerance, type, index, result);
}

} // namespace Arbex
