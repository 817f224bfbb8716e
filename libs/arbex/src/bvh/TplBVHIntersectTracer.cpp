#include "TplBVHIntersectTracer.h"

#include "TplBVHLineSupport.h"

#include <arbex/ETplReturn.h>
#include <arbex/ECellType.h>
#include <arbex/TplBVHFactory.h>


namespace Arbex {

TplBVHIntersectTracerI* TplBVHFactory::createBVHIntersectTracer() {
    try {
        return new TplBVHIntersectTracer();
    } catch (...) {
        return nullptr;
    }
}

bool TplBVHIntersectTracer::setLine(const Point3& origin, const Point3& direction, bool raw) {
    Point3 d;
    if (!TplBVHLineSupport::lineDirection(direction, raw, d)) return false;
    m_origin = origin;
    m_direction = d;
    return true;
}

bool TplBVHIntersectTracer::setLine(const double* origin, const double* direction, bool raw) {
    if (!origin || !direction) return false;
    return setLine(Point3(origin), Point3(direction), raw);
}

bool TplBVHIntersectTracer::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

int TplBVHIntersectTracer::setPolygons(const std::vector<Numerix::PolygonT<int, 3>>* polygons,
                                       const std::vector<Point3>* points, std::int32_t seed) {
    return m_cylinder.setPolygons(polygons, points, seed);
}

int TplBVHIntersectTracer::setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                                       const std::vector<Point3>* points) {
    // The triangle walk's candidates are kept apart before the segment walk
    // clears the shared list.
    m_triangleCandidates.insert(m_triangleCandidates.end(), m_candidates.begin(), m_candidates.end());
    return m_cylinder.setSegments(segments, points);
}

int TplBVHIntersectTracer::beginTrace(double tolerance, const TplBVHTrianglesS&, const TplBVHSegmentsS&,
                                      const TplBVHTriangleTree*, const TplBVHSegmentTree*, TopologicalManagerI&) {
    if (!m_results) return eTplOtherFailure;
    m_objectTolerance = tolerance;
    m_squaredObjectTolerance = tolerance * tolerance;
    m_candidates.clear();
    m_triangleCandidates.clear();
    m_cylinder.setLine(m_origin, m_direction);
    m_cylinder.setMode(Cylinder::eCollectAll);
    if (tolerance >= 0.0) m_cylinder.setRadius(tolerance);
    m_cylinder.setCandidates(&m_candidates);
    return eTplSuccess;
}

int TplBVHIntersectTracer::refineFace(const TplBVHTrianglesS& triangles, const Cylinder::Candidate& candidate,
                                      TplBVHIntersectResultS& result) const {
    const auto owner = static_cast<std::size_t>(triangles.owners[static_cast<std::size_t>(candidate.item)]);
    const TplBVHFaceRecordS& face = triangles.faceRecords[owner];
    Numerix::PointT<double, 2> uv;
    Point3 point;
    if (TplBVHLineSupport::intersectSurface(face, triangles, candidate.item, candidate.point, m_origin, m_direction,
                                            m_tolerance, uv, point) != eTplSuccess)
        return eTplInvalid;
    bool inside = false;
    int edge = -1;
    double t = 0.0;
    if (const int s = TplBVHLineSupport::classify(face, uv, point, m_tolerance, inside, edge, t); s < 0) return s;
    result = TplBVHIntersectResultS{};
    result.id = face.faceId;
    result.cellType = eCellFace;
    if (inside || edge < 0) {
        for (int k = 0; k < 3; ++k) result.point[k] = point[k];
        result.parameters[0] = uv[0];
        result.parameters[1] = uv[1];
        return eTplSuccess;
    }
    return TplBVHLineSupport::boundaryAnswer(face, edge, t, m_origin, m_direction, m_tolerance, m_mode,
                                             m_squaredTolerance, result.id, result.cellType, result.parameters,
                                             result.point);
}

int TplBVHIntersectTracer::endTrace(double, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS&,
                                    const TplBVHTriangleTree*, const TplBVHSegmentTree* segmentTree,
                                    TopologicalManagerI&) {
    if (!m_results) return eTplOtherFailure;
    // Without a segment walk the triangle candidates are still in the list.
    if (!segmentTree) m_triangleCandidates.insert(m_triangleCandidates.end(), m_candidates.begin(), m_candidates.end());
    std::vector<TplBVHIntersectResultS>& out = *m_results;
    const std::size_t i0 = out.size();
    const auto nearRecord = [&](const Point3& p, double squaredReach) -> std::size_t {
        for (std::size_t i = i0; i < out.size(); ++i)
            if (Point3(out[i].point).squaredDistance(p) <= squaredReach) return i;
        return out.size();
    };
    for (const Cylinder::Candidate& c : m_triangleCandidates) {
        if (c.segment != 0) continue;
        const auto item = static_cast<std::size_t>(c.item);
        if (triangles.kinds[item] == 1) {
            if (c.squaredDistance > m_squaredTolerance) continue;
            const auto owner = static_cast<std::size_t>(triangles.owners[item]);
            const TplBVHSurfaceRecordS& surface = triangles.surfaceRecords[owner];
            TplBVHIntersectResultS r;
            for (int k = 0; k < 3; ++k) r.point[k] = c.point[k];
            r.id = surface.surfaceId;
            r.cellType = eCellTessellatedSurface;
            const int meshFace =
                triangles.surfaceFaceIds[item - static_cast<std::size_t>(triangles.firstSurfaceTriangle)];
            r.parameters[0] = static_cast<double>(meshFace);
            r.squaredDistance = c.squaredDistance;
            if (m_computeNormal) r.normalValid = TplBVHLineSupport::meshFaceNormal(surface, meshFace, r.normal);
            const std::size_t near = nearRecord(c.point, m_squaredObjectTolerance);
            if (near < out.size()) {
                if (c.squaredDistance < out[near].squaredDistance) out[near] = r;
            } else {
                out.push_back(r);
            }
            continue;
        }
        if (nearRecord(c.point, m_squaredObjectTolerance) < out.size()) continue;
        TplBVHIntersectResultS r;
        if (refineFace(triangles, c, r) != eTplSuccess) continue;
        const Point3 p(r.point);
        if (nearRecord(p, m_squaredTolerance) < out.size()) continue;
        r.squaredDistance = TplBVHLineSupport::squaredDistanceFromLine(m_origin, m_direction, p);
        if (m_computeNormal && r.cellType == eCellFace)
            r.normalValid = TplBVHLineSupport::faceNormal(
                triangles.faceRecords[static_cast<std::size_t>(triangles.owners[item])], r.parameters[0],
                r.parameters[1], r.normal);
        out.push_back(r);
    }
    m_triangleCandidates.clear();
    m_candidates.clear();
    return eTplSuccess;
}

} // namespace Arbex
