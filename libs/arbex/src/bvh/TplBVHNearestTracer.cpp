#include "TplBVHNearestTracer.h"

#include "../generators/TplBoundaryIntersectionDetector.h"
#include "TplBVHLineSupport.h"

#include <arbex/ETplReturn.h>
#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplCellI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplVertexI.h>
#include <facetta/PolyHedronI.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Arbex {

namespace {

constexpr double kHuge = 1.7976931348623157e308;

// The nine fallback seeds of a uv box: centre, edge middles, corners.
std::vector<Numerix::PointT<double, 2>> boxSeeds(const Numerix::PointT<double, 2>* uv) {
    double umin = uv[0][0], umax = uv[0][0], vmin = uv[0][1], vmax = uv[0][1];
    for (int k = 1; k < 3; ++k) {
        umin = std::min(umin, uv[k][0]);
        umax = std::max(umax, uv[k][0]);
        vmin = std::min(vmin, uv[k][1]);
        vmax = std::max(vmax, uv[k][1]);
    }
    const double um = 0.5 * (umin + umax), vm = 0.5 * (vmin + vmax);
    return {{um, vm},     {umax, vm},   {um, vmin},   {umin, vm},  {um, vmax},
            {umax, vmin}, {umin, vmin}, {umin, vmax}, {umax, vmax}};
}

} // namespace

TplBVHNearestTracerI* TplBVHFactory::createBVHNearestTracer() {
    try {
        return new TplBVHNearestTracer();
    } catch (...) {
        return nullptr;
    }
}

bool TplBVHNearestTracer::setMaxDistance(double distance) {
    if (!(distance >= 0.0)) return false;
    m_maxDistance = distance;
    return true;
}

bool TplBVHNearestTracer::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

// ---- Coarse search ----------------------------------------------------------

int TplBVHNearestTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    return box.getSquaredDistance(m_query) <= m_running ? 1 : 0;
}

int TplBVHNearestTracer::chooseOrder(const Numerix::AABBT<double, 3>& first, bool,
                                     const Numerix::AABBT<double, 3>& second, bool) {
    return first.getSquaredDistance(m_query) <= second.getSquaredDistance(m_query) ? 1 : 0;
}

int TplBVHNearestTracer::setPolygons(const std::vector<Numerix::PolygonT<int, 3>>* polygons,
                                     const std::vector<Point3>* points, std::int32_t) {
    m_polygons = polygons;
    m_segments = nullptr;
    m_points = points;
    return 0;
}

int TplBVHNearestTracer::setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                                     const std::vector<Point3>* points) {
    m_segments = segments;
    m_polygons = nullptr;
    m_points = points;
    return 0;
}

int TplBVHNearestTracer::traceItems(const std::vector<std::int32_t>& ids, void*) {
    if (!m_polygons || !m_points) return -50;
    for (std::int32_t id : ids) {
        // Mode 2 answers no tessellated surface: its triangles must not
        // narrow the search for the edges.
        if (m_mode == 2 && m_triangleData && m_triangleData->kinds[static_cast<std::size_t>(id)] == 1) continue;
        const Numerix::PolygonT<int, 3>& t = (*m_polygons)[static_cast<std::size_t>(id)];
        double nearest[3];
        if (Numerix::MathematicalOperator::updateNearestPointOnTriangle(
                m_query.data(), (*m_points)[static_cast<std::size_t>(t[0])].data(),
                (*m_points)[static_cast<std::size_t>(t[1])].data(), (*m_points)[static_cast<std::size_t>(t[2])].data(),
                nearest, m_running) == 0) {
            m_nearestTriangle = id;
            m_nearestTrianglePoint = Point3(nearest);
        }
    }
    return 0;
}

int TplBVHNearestTracer::traceItems(const std::vector<std::int32_t>& ids) {
    if (!m_segments || !m_points) return -50;
    // Mode 1 answers no edge: its segments must not narrow the search for
    // the faces.
    if (m_mode == 1) return 0;
    for (std::int32_t id : ids) {
        const Numerix::SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
        const Point3& a = (*m_points)[static_cast<std::size_t>(s.first)];
        const Point3& b = (*m_points)[static_cast<std::size_t>(s.second)];
        const Point3 ab = b - a;
        const double length = ab.dot(ab);
        const double f = length > 0.0 ? std::clamp((m_query - a).dot(ab) / length, 0.0, 1.0) : 0.0;
        const Point3 n = a + ab * f;
        const double squared = n.squaredDistance(m_query);
        if (squared < m_running) {
            m_running = squared;
            m_nearestSegment = id;
            m_nearestSegmentPoint = n;
        }
    }
    return 0;
}

int TplBVHNearestTracer::beginTrace(double tolerance, const TplBVHTrianglesS& triangles,
                                    const TplBVHSegmentsS& segments, const TplBVHTriangleTree*,
                                    const TplBVHSegmentTree*, TopologicalManagerI&) {
    if (!m_results) return eTplOtherFailure;
    m_objectTolerance = tolerance;
    m_triangleData = &triangles;
    m_segmentData = &segments;
    m_nearestTriangle = -1;
    m_nearestSegment = -1;
    m_running = kHuge;
    if (m_useMaxDistance) {
        m_running = m_maxDistance * m_maxDistance;
    } else if (!triangles.triangles.empty() && !(m_mode == 2 && triangles.kinds.front() == 1)) {
        const Point3& p = triangles.points[static_cast<std::size_t>(triangles.triangles.front()[0])];
        m_running = p.squaredDistance(m_query);
        m_nearestTriangle = 0;
        m_nearestTrianglePoint = p;
    } else if (!segments.segments.empty() && m_mode != 1) {
        const Point3& p = segments.points[static_cast<std::size_t>(segments.segments.front().first)];
        m_running = p.squaredDistance(m_query);
        m_nearestSegment = 0;
        m_nearestSegmentPoint = p;
    }
    return eTplSuccess;
}

// ---- Refinement -------------------------------------------------------------

void TplBVHNearestTracer::offer(const Answer& answer) {
    if (answer.squared <= m_best.squared) {
        m_best = answer;
        m_best.found = true;
    }
}

int TplBVHNearestTracer::endTrace(double, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                                  const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                                  TopologicalManagerI&) {
    if (!m_results) return eTplOtherFailure;
    m_best = Answer{};
    const double x = m_objectTolerance;
    const double radius = std::sqrt(m_running) + 2.0 * x;

    // A face's boundary can lie farther than its nearest triangle: in mode 2
    // the search widens once to the best boundary distance found, so faces
    // beyond the nearest triangle still offer their boundaries.
    std::map<std::int64_t, bool> visited;
    double reach = radius;
    for (int pass = 0; pass < 2 && m_nearestTriangle >= 0 && triangleTree; ++pass) {
        std::vector<Hit> hits;
        Numerix::TplBVHSphereTracer_NearestPointT<double, 3> sphere;
        sphere.setCentre(m_query);
        sphere.setRadius(reach);
        sphere.setOutput(&hits);
        if (triangleTree->trace(sphere, nullptr) != 0) return eTplInvalid;
        // The nearest candidate of every owner, owners in order of first meeting.
        std::vector<std::pair<std::int64_t, std::size_t>> owners;
        std::map<std::int64_t, std::size_t> slot;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const auto item = static_cast<std::size_t>(hits[i].item);
            const std::int64_t key = triangles.owners[item] * 2 + triangles.kinds[item];
            if (visited.count(key)) continue;
            const auto found = slot.find(key);
            if (found == slot.end()) {
                slot.emplace(key, owners.size());
                owners.emplace_back(key, i);
            } else if (hits[i].squaredDistance < hits[owners[found->second].second].squaredDistance) {
                owners[found->second].second = i;
            }
        }
        for (const auto& [key, index] : owners) {
            const Hit& hit = hits[index];
            const auto owner = static_cast<std::size_t>(key / 2);
            int status = eTplSuccess;
            if (key % 2 == 0) {
                const TplBVHFaceRecordS& face = triangles.faceRecords[owner];
                status = m_mode == 2 ? projectBoundary(face, static_cast<int>(owner))
                                     : refineFace(face, static_cast<int>(owner), hit);
            } else if (m_mode != 2 && hit.squaredDistance < m_best.squared) {
                Answer a;
                a.squared = hit.squaredDistance;
                a.point = hit.point;
                a.id = triangles.surfaceRecords[owner].surfaceId;
                a.cellType = eCellTessellatedSurface;
                a.parameters[0] = static_cast<double>(
                    triangles.surfaceFaceIds[static_cast<std::size_t>(hit.item - triangles.firstSurfaceTriangle)]);
                a.surfaceRecord = static_cast<int>(owner);
                m_best = a;
                m_best.found = true;
            }
            if (status < 0) return status;
        }
        for (const auto& owner : owners) visited[owner.first] = true;
        if (m_mode != 2 || !m_best.found) break;
        const double wider = std::sqrt(m_best.squared) + 2.0 * x;
        if (wider <= reach) break;
        reach = wider;
    }

    if (m_mode != 1 && m_nearestSegment >= 0 && segmentTree) {
        std::vector<Hit> hits;
        Numerix::TplBVHSphereTracer_NearestPointT<double, 3> sphere;
        sphere.setCentre(m_query);
        sphere.setRadius(radius);
        sphere.setOutput(&hits);
        if (segmentTree->trace(sphere) != 0 || hits.empty()) return eTplInvalid;
        std::vector<std::pair<std::int64_t, std::size_t>> owners;
        std::map<std::int64_t, std::size_t> slot;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const std::int64_t key = segments.owners[static_cast<std::size_t>(hits[i].item)];
            const auto found = slot.find(key);
            if (found == slot.end()) {
                slot.emplace(key, owners.size());
                owners.emplace_back(key, i);
            } else if (hits[i].squaredDistance < hits[owners[found->second].second].squaredDistance) {
                owners[found->second].second = i;
            }
        }
        for (const auto& [key, index] : owners) {
            const int status = refineEdge(segments.edgeRecords[static_cast<std::size_t>(key)], hits[index]);
            if (status < 0) return status;
        }
    }

    if (m_best.found && m_best.squared < kHuge) {
        TplBVHNearestResultS r;
        for (int k = 0; k < 3; ++k) r.point[k] = m_best.point[k];
        r.squaredDistance = m_best.squared;
        r.id = m_best.id;
        r.cellType = m_best.cellType;
        r.parameters[0] = m_best.parameters[0];
        r.parameters[1] = m_best.parameters[1];
        if (m_computeNormal && m_best.faceRecord >= 0 && m_best.cellType == eCellFace)
            r.normalValid =
                TplBVHLineSupport::faceNormal(triangles.faceRecords[static_cast<std::size_t>(m_best.faceRecord)],
                                              r.parameters[0], r.parameters[1], r.normal);
        else if (m_computeNormal && m_best.surfaceRecord >= 0)
            r.normalValid = TplBVHLineSupport::meshFaceNormal(
                triangles.surfaceRecords[static_cast<std::size_t>(m_best.surfaceRecord)],
                static_cast<int>(r.parameters[0]), r.normal);
        m_results->push_back(r);
    }
    return eTplSuccess;
}

int TplBVHNearestTracer::project(const TplBVHFaceRecordS& face, const Hit& candidate, double& squared,
                                 Point3& point, Point2& uv, bool& foot, bool& better) {
    const TplBVHTrianglesS& t = *m_triangleData;
    const Numerix::PolygonT<int, 3>& tri = t.triangles[static_cast<std::size_t>(candidate.item)];
    const Point2 uvs[3] = {t.uvPoints[static_cast<std::size_t>(tri[0])], t.uvPoints[static_cast<std::size_t>(tri[1])],
                           t.uvPoints[static_cast<std::size_t>(tri[2])]};
    double w[3];
    int status = 1;
    double out[2] = {0.0, 0.0};
    foot = true;
    if (Numerix::MathematicalOperator::getBaryCentricCoordinate(t.points[static_cast<std::size_t>(tri[0])],
                                                                t.points[static_cast<std::size_t>(tri[1])],
                                                                t.points[static_cast<std::size_t>(tri[2])],
                                                                candidate.point, w) == 0) {
        const double seed[2] = {w[0] * uvs[0][0] + w[1] * uvs[1][0] + w[2] * uvs[2][0],
                                w[0] * uvs[0][1] + w[1] * uvs[1][1] + w[2] * uvs[2][1]};
        status = Vectora::GeometricOperator::getNearestPnt(m_query.data(), *face.surface, seed, m_tolerance,
                                                           Vectora::eParameter, out, 16, &face.parameterBox);
    }
    if (status != 0) {
        for (const Point2& seed : boxSeeds(uvs)) {
            status = Vectora::GeometricOperator::getNearestPnt(m_query.data(), *face.surface, seed.data(),
                                                               m_tolerance, Vectora::eParameter, out, 16,
                                                               &face.parameterBox);
            if (status <= 0) break;
        }
        if (status < 0) return status;
    }
    Point3 p, su, sv;
    if (face.surface->evalDeriv1(out[0], out[1], p, su, sv, -1, -1) != 0) return eTplInvalid;
    const Point3 n = su.cross(sv);
    const Point3 d = m_query - p;
    const double nn = n.dot(n);
    if (nn > 0.0) {
        const Point3 tangential = d - n * (d.dot(n) / nn);
        foot = tangential.dot(tangential) <= 100.0 * m_objectTolerance * m_objectTolerance;
    }
    uv = Point2(out[0], out[1]);
    point = p;
    squared = p.squaredDistance(m_query);
    better = squared <= m_best.squared;
    return eTplSuccess;
}

int TplBVHNearestTracer::nearestBoundarySegment(const TplBVHFaceRecordS& face, const Point3& point,
                                                int& segment) const {
    segment = -1;
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> nearest(-1.0, 1);
    nearest.setQueryPoint(point);
    if (face.boundary->getTree().trace(nearest) < 0) return eTplOtherFailure;
    if (nearest.isFound()) segment = nearest.getNearestId();
    return eTplSuccess;
}

int TplBVHNearestTracer::curveNearest(const TplBVHFaceRecordS& face, int edge, int segment, double& t, Point2& uv,
                                      Point3& onSurface) const {
    double seed = 0.0;
    if (!interpolateSegmentParameter(*face.boundary, segment, m_query, seed)) return eTplInvalid;
    TplEdgeI* use = face.uvEdges[static_cast<std::size_t>(edge)];
    Numerix::RangeT<double> range;
    if (!use || !use->getParameterArea(range)) return eTplMissingPart;
    TplCurveI* curve = use->getCurve();
    const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
    if (!function) return eTplMissingPart;
    const int status = Vectora::GeometricOperator::getNearestPnt(m_query.data(), *function, seed, *face.surface,
                                                                 m_tolerance, Vectora::eParameter, &t, 30, &range);
    if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
    Point3 c;
    if (function->evalPoint(t, c) != 0) return eTplInvalid;
    uv = Point2(c[0], c[1]);
    if (face.surface->evalPoint(uv[0], uv[1], onSurface) != 0) return eTplInvalid;
    return eTplSuccess;
}

bool TplBVHNearestTracer::innerSide(const TplBVHFaceRecordS& face, int edge, double t, const Point2& uv,
                                    bool& inner) const {
    TplEdgeI* use = face.uvEdges[static_cast<std::size_t>(edge)];
    TplCurveI* curve = use ? use->getCurve() : nullptr;
    const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
    Point3 c, d;
    if (!function || function->evalPoint(t, c) != 0 || function->evalDeriv1(t, d, 0) != 0) return false;
    double cross = d[0] * (uv[1] - c[1]) - d[1] * (uv[0] - c[0]);
    if (face.uvEdgeDirections[static_cast<std::size_t>(edge)] == 1) cross = -cross;
    if (face.side == 1) cross = -cross;
    inner = cross >= 0.0;
    return true;
}

bool TplBVHNearestTracer::vertexNear(TplEdgeI& edge, const Point3& point, Answer& answer) const {
    for (int end = 0; end < 2; ++end) {
        Point3 p;
        const int id = edge.getVertexId(end == 1);
        if (id < 0 || edge.getCoordinatesOfPoint(end, p) < 0) continue;
        if (p.squaredDistance(point) <= m_squaredTolerance) {
            auto* vertex = dynamic_cast<TplCellI*>(edge.getManager().getTplObject(id));
            answer.id = id;
            answer.cellType = vertex ? static_cast<int>(vertex->getCellType()) : static_cast<int>(eCellVertex);
            answer.point = p;
            answer.squared = p.squaredDistance(m_query);
            return true;
        }
    }
    return false;
}

int TplBVHNearestTracer::classifyOnEdge(TplEdgeI& edge, const Point3& point, Answer& answer) const {
    double t = 0.0;
    if (TopologicalOperator::getNearestPnt(point.data(), edge, m_tolerance, Vectora::eParameter, &t, 30) < 0)
        return eTplOtherFailure;
    answer.id = edge.getId();
    answer.cellType = static_cast<int>(edge.getCellType());
    answer.parameters[0] = t;
    answer.parameters[1] = 0.0;
    answer.point = point;
    answer.squared = point.squaredDistance(m_query);
    answer.faceRecord = -1;
    if (m_mode == 7) vertexNear(edge, point, answer);
    return eTplSuccess;
}

int TplBVHNearestTracer::refineFace(const TplBVHFaceRecordS& face, int faceIndex, const Hit& candidate) {
    double dS = 0.0;
    Point3 surfacePoint;
    Point2 uv;
    bool foot = true, better = false;
    if (const int s = project(face, candidate, dS, surfacePoint, uv, foot, better); s < 0)
        return toTplReturn(static_cast<Vectora::EGeoReturn>(s));
    if (!better) return eTplSuccess;
    const double x2 = m_objectTolerance * m_objectTolerance;
    const double dT = candidate.squaredDistance;

    Answer faceAnswer;
    faceAnswer.squared = dS;
    faceAnswer.point = surfacePoint;
    faceAnswer.id = face.faceId;
    faceAnswer.cellType = eCellFace;
    faceAnswer.parameters[0] = uv[0];
    faceAnswer.parameters[1] = uv[1];
    faceAnswer.faceRecord = faceIndex;

    bool search = !foot || dT > 1.44 * (dS + 4.0 * x2) || dS > 16.0 * (dT + 4.0 * x2);
    if (!search) {
        Numerix::BVHNearestTracer_SelfStorageT<double, 2> near(1.2 * face.boundary->getParameterTolerance());
        near.setQueryPoint(uv);
        if (face.boundary->traceNearestSegment(near) < 0) return eTplOtherFailure;
        search = near.isFound() || !face.boundary->isInside(uv);
    }

    if (!search) {
        if (m_mode == 1) {
            offer(faceAnswer);
            return eTplSuccess;
        }
        int segment = -1;
        if (nearestBoundarySegment(face, m_query, segment) < 0) return eTplOtherFailure;
        if (segment >= 0) {
            const int k = face.segmentEdges[static_cast<std::size_t>(segment)];
            TplEdgeI* edge = face.edges[static_cast<std::size_t>(k)];
            Answer a = faceAnswer;
            if (edge && m_mode == 7 && vertexNear(*edge, surfacePoint, a)) {
                a.faceRecord = -1;
                a.point = surfacePoint;
                a.squared = dS;
                offer(a);
                return eTplSuccess;
            }
            if (edge) {
                double t = 0.0;
                if (TopologicalOperator::getNearestPnt(m_query.data(), *edge, m_tolerance, Vectora::eParameter, &t,
                                                       30) < 0)
                    return eTplOtherFailure;
                Point3 onEdge;
                if (TplBVHLineSupport::edgePointAt(*edge, t, onEdge) &&
                    onEdge.squaredDistance(surfacePoint) <= m_squaredTolerance) {
                    a.id = edge->getId();
                    a.cellType = static_cast<int>(edge->getCellType());
                    a.parameters[0] = t;
                    a.parameters[1] = 0.0;
                    a.faceRecord = -1;
                    offer(a);
                    return eTplSuccess;
                }
            }
        }
        offer(faceAnswer);
        return eTplSuccess;
    }

    // Boundary search.
    int segment = -1;
    if (nearestBoundarySegment(face, m_query, segment) < 0) return eTplOtherFailure;
    if (segment < 0) {
        offer(faceAnswer);
        return eTplSuccess;
    }
    const int k = face.segmentEdges[static_cast<std::size_t>(segment)];
    double t = 0.0;
    Point2 curveUV;
    Point3 boundaryPoint;
    if (const int s = curveNearest(face, k, segment, t, curveUV, boundaryPoint); s < 0) return s;
    const bool sideKnown = foot;
    bool inner = false;
    if (sideKnown && !innerSide(face, k, t, uv, inner)) return eTplInvalid;

    // A second boundary edge meeting at the boundary point.
    int second = -1;
    int secondSegment = -1;
    Numerix::RangeT<double> range;
    TplEdgeI* use = face.uvEdges[static_cast<std::size_t>(k)];
    if (!use || !use->getParameterArea(range)) return eTplMissingPart;
    const double ptol = std::max(face.boundary->getParameterTolerance(), 1e-12);
    const bool atMin = std::abs(t - range.getLower()) <= ptol, atMax = std::abs(t - range.getUpper()) <= ptol;
    const auto& offsets = face.loopOffsets;
    if ((atMin || atMax) && offsets.size() >= 2) {
        // The loop holding the segment and the run of segments of edge k.
        std::size_t loop = 0;
        while (loop + 1 < offsets.size() && segment >= offsets[loop + 1]) ++loop;
        if (loop + 1 < offsets.size()) {
            const int first = offsets[loop], last = offsets[loop + 1] - 1;
            int lo = segment, hi = segment;
            while (lo > first && face.segmentEdges[static_cast<std::size_t>(lo - 1)] == k) --lo;
            while (hi < last && face.segmentEdges[static_cast<std::size_t>(hi + 1)] == k) ++hi;
            // Along the loop the use runs from its range start unless reversed.
            const bool reversed = face.uvEdgeDirections[static_cast<std::size_t>(k)] == 1;
            const bool towardsNext = atMax != reversed;
            const int neighbour = towardsNext ? (hi == last ? first : hi + 1) : (lo == first ? last : lo - 1);
            const int e = face.segmentEdges[static_cast<std::size_t>(neighbour)];
            if (e != k) {
                second = e;
                secondSegment = neighbour;
            }
        }
    } else if (inner) {
        const double reach = 1.2 * face.boundary->getParameterTolerance();
        const auto& segs = face.boundary->getSegments();
        const auto& uvs = face.boundary->getUVPoints();
        for (std::size_t s = 0; s < segs.size() && second < 0; ++s) {
            const int e = face.segmentEdges[s];
            if (e == k) continue;
            for (std::int32_t p : {segs[s].first, segs[s].second})
                if (uvs[static_cast<std::size_t>(p)].squaredDistance(curveUV) <= reach * reach) {
                    second = e;
                    secondSegment = static_cast<int>(s);
                    break;
                }
        }
    }

    Point3 chosenPoint = boundaryPoint;
    Point2 chosenUV = curveUV;
    int chosenEdge = k;
    if (second < 0) {
        if (sideKnown && inner) {
            offer(faceAnswer);
            return eTplSuccess;
        }
    } else {
        double t2 = 0.0;
        Point2 uv2;
        Point3 point2;
        if (const int s = curveNearest(face, second, secondSegment, t2, uv2, point2); s < 0) return s;
        bool inner2 = false;
        if (sideKnown && !innerSide(face, second, t2, uv, inner2)) return eTplInvalid;
        if (sideKnown && inner && inner2) {
            offer(faceAnswer);
            return eTplSuccess;
        }
        if (point2.squaredDistance(m_query) < boundaryPoint.squaredDistance(m_query)) {
            chosenPoint = point2;
            chosenUV = uv2;
            chosenEdge = second;
        }
    }

    Answer a = faceAnswer;
    a.point = chosenPoint;
    a.squared = chosenPoint.squaredDistance(m_query);
    if (m_mode == 1) {
        a.parameters[0] = chosenUV[0];
        a.parameters[1] = chosenUV[1];
        offer(a);
        return eTplSuccess;
    }
    TplEdgeI* edge = face.edges[static_cast<std::size_t>(chosenEdge)];
    if (!edge) return eTplMissingPart;
    if (const int s = classifyOnEdge(*edge, chosenPoint, a); s < 0) return s;
    offer(a);
    return eTplSuccess;
}

int TplBVHNearestTracer::projectBoundary(const TplBVHFaceRecordS& face, int) {
    int segment = -1;
    if (nearestBoundarySegment(face, m_query, segment) < 0) return eTplOtherFailure;
    if (segment < 0) return eTplSuccess;
    const int k = face.segmentEdges[static_cast<std::size_t>(segment)];
    double t = 0.0;
    Point2 uv;
    Point3 point;
    if (const int s = curveNearest(face, k, segment, t, uv, point); s < 0) return s;
    TplEdgeI* edge = face.edges[static_cast<std::size_t>(k)];
    if (!edge) return eTplMissingPart;
    Answer a;
    a.point = point;
    a.squared = point.squaredDistance(m_query);
    a.id = edge->getId();
    a.cellType = static_cast<int>(edge->getCellType());
    a.parameters[0] = t;
    offer(a);
    return eTplSuccess;
}

int TplBVHNearestTracer::refineEdge(const TplBVHEdgeRecordS& edge, const Hit& candidate) {
    const TplBVHSegmentsS& s = *m_segmentData;
    const Numerix::SegmentIndexPair& seg = s.segments[static_cast<std::size_t>(candidate.item)];
    const Point3& a = s.points[static_cast<std::size_t>(seg.first)];
    const Point3& b = s.points[static_cast<std::size_t>(seg.second)];
    const double pa = s.parameters[static_cast<std::size_t>(seg.first)];
    const double pb = s.parameters[static_cast<std::size_t>(seg.second)];
    const Point3 ab = b - a;
    const double length = ab.dot(ab);
    const double t0 = length > 0.0 ? pa + (m_query - a).dot(ab) / length * (pb - pa) : pa;
    const auto solve = [&](double start, double& t) {
        return edge.surface ? Vectora::GeometricOperator::getNearestPnt(m_query.data(), *edge.curve, start,
                                                                        *edge.surface, m_tolerance,
                                                                        Vectora::eParameter, &t, 16, &edge.range)
                            : Vectora::GeometricOperator::getNearestPnt(m_query.data(), *edge.curve, start,
                                                                        m_tolerance, Vectora::eParameter, &t, 16,
                                                                        &edge.range);
    };
    double t = t0;
    int status = solve(t0, t);
    if (status != 0) status = solve(pa, t);
    if (status != 0) status = solve(pb, t);
    if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
    Point3 p;
    if (edge.surface) {
        Point3 uv;
        if (edge.curve->evalPoint(t, uv) != 0 || edge.surface->evalPoint(uv[0], uv[1], p) != 0) return eTplInvalid;
    } else if (edge.curve->evalPoint(t, p) != 0) {
        return eTplInvalid;
    }
    const double squared = p.squaredDistance(m_query);
    if (squared > m_best.squared) return eTplSuccess;
    Answer r;
    r.squared = squared;
    r.point = p;
    r.id = edge.edgeId;
    r.cellType = eCellEdge;
    r.parameters[0] = t;
    offer(r);
    return eTplSuccess;
}

} // namespace Arbex
