#include "TplBVHLineNearestTracer.h"

#include "TplBVHLineSupport.h"

#include <arbex/ETplReturn.h>
#include <arbex/ECellType.h>
#include <arbex/TplBVHFactory.h>

#include <cmath>
#include <limits>

namespace Arbex {

TplBVHLineNearestTracerI* TplBVHFactory::createBVHLineNearestTracer() {
    try {
        return new TplBVHLineNearestTracer();
    } catch (...) {
        return nullptr;
    }
}

bool TplBVHLineNearestTracer::setLine(const Point3& origin, const Point3& direction, bool raw) {
    Point3 d;
    if (!TplBVHLineSupport::lineDirection(direction, raw, d)) return false;
    m_origin = origin;
    m_direction = d;
    return true;
}

bool TplBVHLineNearestTracer::setLine(const double* origin, const double* direction, bool raw) {
    if (!origin || !direction) return false;
    return setLine(Point3(origin), Point3(direction), raw);
}

bool TplBVHLineNearestTracer::setMaxDistance(double distance) {
    if (!(distance >= 0.0)) return false;
    m_maxDistance = distance;
    return true;
}

bool TplBVHLineNearestTracer::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

int TplBVHLineNearestTracer::setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                                         const std::vector<Point3>* points) {
    // Keep the triangle walk's candidates before the segment walk clears them.
    m_triangleCandidates.insert(m_triangleCandidates.end(), m_candidates.begin(), m_candidates.end());
    return m_cylinder.setSegments(segments, points);
}

int TplBVHLineNearestTracer::beginTrace(double tolerance, const TplBVHTrianglesS&, const TplBVHSegmentsS&,
                                        const TplBVHTriangleTree*, const TplBVHSegmentTree*, TopologicalManagerI&) {
    if (!m_results) return eTplOtherFailure;
    m_objectTolerance = tolerance;
    m_candidates.clear();
    m_triangleCandidates.clear();
    m_cylinder.setLine(m_origin, m_direction);
    m_cylinder.setRadius(2.0 * std::max(tolerance, 0.0));
    m_cylinder.setMaxDistance(std::numeric_limits<double>::max());
    m_cylinder.setMode(Cylinder::eNearest);
    m_cylinder.setCandidates(&m_candidates);
    return eTplSuccess;
}

void TplBVHLineNearestTracer::keep(const TplBVHNearestResultS& record) {
    if (m_results->empty())
        m_results->push_back(record);
    else if (record.squaredDistance < m_results->back().squaredDistance)
        m_results->back() = record;
}

int TplBVHLineNearestTracer::refineFace(const TplBVHTrianglesS& triangles, const Cylinder::Candidate& candidate,
                                        TplBVHNearestResultS& result) const {
    const auto owner = static_cast<std::size_t>(triangles.owners[static_cast<std::size_t>(candidate.item)]);
    const TplBVHFaceRecordS& face = triangles.faceRecords[owner];
    result = TplBVHNearestResultS{};
    result.id = face.faceId;
    result.cellType = eCellFace;
    Numerix::PointT<double, 2> uv;
    Point3 point;
    int edge = -1;
    double t = 0.0;
    bool onFace = false;
    if (TplBVHLineSupport::intersectSurface(face, triangles, candidate.item, candidate.point, m_origin, m_direction,
                                            m_tolerance, uv, point) == eTplSuccess) {
        bool inside = false;
        if (const int s = TplBVHLineSupport::classify(face, uv, point, m_tolerance, inside, edge, t); s < 0)
            return s;
        onFace = inside || edge < 0;
    } else {
        // The line misses the surface: the boundary edge nearest to it.
        const double radius = std::sqrt(candidate.squaredDistance) + 2.0 * m_objectTolerance;
        Point3 onEdge;
        if (const int s = TplBVHLineSupport::nearestEdgeToLine(face, m_origin, m_direction, radius, m_tolerance,
                                                               edge, t, onEdge);
            s < 0)
            return s;
    }
    if (onFace) {
        for (int k = 0; k < 3; ++k) result.point[k] = point[k];
        result.parameters[0] = uv[0];
        result.parameters[1] = uv[1];
    } else if (const int s = TplBVHLineSupport::boundaryAnswer(
                   face, edge, t, m_origin, m_direction, m_tolerance, m_mode, std::numeric_limits<double>::infinity(),
                   result.id, result.cellType, result.parameters, result.point);
               s != eTplSuccess) {
        return s;
    }
    result.squaredDistance = TplBVHLineSupport::squaredDistanceFromLine(m_origin, m_direction, Point3(result.point));
    if (m_computeNormal && result.cellType == eCellFace)
        result.normalValid = TplBVHLineSupport::faceNormal(face, result.parameters[0], result.parameters[1],
                                                           result.normal);
    return eTplSuccess;
}

int TplBVHLineNearestTracer::endTrace(double, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS&,
                                      const TplBVHTriangleTree*, const TplBVHSegmentTree* segmentTree,
                                      TopologicalManagerI&) {
    if (!m_results) return eTplOtherFailure;
    if (!segmentTree) m_triangleCandidates.insert(m_triangleCandidates.end(), m_candidates.begin(), m_candidates.end());
    for (const Cylinder::Candidate& c : m_triangleCandidates) {
        if (c.segment != 0) continue;
        const auto item = static_cast<std::size_t>(c.item);
        TplBVHNearestResultS r;
        if (triangles.kinds[item] == 1) {
            const TplBVHSurfaceRecordS& surface =
                triangles.surfaceRecords[static_cast<std::size_t>(triangles.owners[item])];
            for (int k = 0; k < 3; ++k) r.point[k] = c.point[k];
            r.squaredDistance = c.squaredDistance;
            r.id = surface.surfaceId;
            r.cellType = eCellTessellatedSurface;
            const int meshFace =
                triangles.surfaceFaceIds[item - static_cast<std::size_t>(triangles.firstSurfaceTriangle)];
            r.parameters[0] = static_cast<double>(meshFace);
            if (m_computeNormal) r.normalValid = TplBVHLineSupport::meshFaceNormal(surface, meshFace, r.normal);
            keep(r);
            continue;
        }
        // A failing refinement only drops the candidate.
        if (refineFace(triangles, c, r) == eTplSuccess) keep(r);
    }
    m_triangleCandidates.clear();
    m_candidates.clear();
    return eTplSuccess;
}

} // namespace Arbex
