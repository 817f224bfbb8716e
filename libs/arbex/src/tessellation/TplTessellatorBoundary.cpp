#include "operators/TplOperatorTrace.h"
#include "tessellation/GeoLineFunction.h"
#include "tessellation/TplTessellator.h"

#include <arbex/ECellType.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Arbex {

namespace {

using Point2 = TplTessellatorI::Point2;
using Point3 = TplTessellatorI::Point3;

// The uv edge of each loop entry on the face. A seam lists the face twice in
// its relations; its uses in the face's loops take them in turn.
struct UVEdgeOfEntry {
    TplEdgeI* uvEdge = nullptr;
    int relationDirection = 0;
};

class SeamTurns {
public:
    explicit SeamTurns(TplFaceI& face) : m_face(face) {}
    // False when the edge is not bundled or has no relation with the face.
    bool resolve(TplEdgeI& edge, UVEdgeOfEntry& out) {
        auto* cell = dynamic_cast<TplCellI*>(&edge);
        if (!cell || cell->getCellType() != eCellBundledEdge) return false;
        auto* bundled = dynamic_cast<TplBundledEdgeI*>(&edge);
        if (!bundled) return false;
        std::vector<TplEdgeI*> uvEdges;
        std::vector<int> directions;
        if (!bundled->getEdgesAssociatedWithFace(uvEdges, m_face, &directions) || uvEdges.empty()) return false;
        std::size_t& turn = m_turns[edge.getId()];
        const std::size_t k = turn++ % uvEdges.size();
        out.uvEdge = uvEdges[k];
        out.relationDirection = k < directions.size() ? directions[k] : 0;
        return out.uvEdge != nullptr;
    }

private:
    TplFaceI& m_face;
    std::unordered_map<int, std::size_t> m_turns;
};

const Vectora::GeoSurfaceI* surfaceOf(const TplFaceI& face) {
    const TplSurfaceI* s = face.getSurface();
    return s ? s->getGeometry() : nullptr;
}

const Vectora::GeoCurveI* curveOf(const TplEdgeI& edge) {
    const TplCurveI* c = edge.getCurve();
    return c ? c->getGeometry() : nullptr;
}

} // namespace

double TplTessellator::getFacePitch(const std::vector<int>& faceIds) const {
    double best = std::numeric_limits<double>::max();
    bool found = false;
    for (int id : faceIds) {
        const auto it = m_facePitches.find(id);
        // A pitch that is not positive would make no segment: it is ignored.
        if (it == m_facePitches.end() || !(it->second > 0.0)) continue;
        best = std::min(best, it->second);
        found = true;
    }
    return found ? best : m_pitch;
}

bool TplTessellator::isOnSegment2D(const Point2& a, const Point2& b, const Point2& c, double tolerance) {
    for (int i = 0; i < 2; ++i)
        if (c[i] < std::min(a[i], b[i]) - tolerance || c[i] > std::max(a[i], b[i]) + tolerance) return false;
    Point2 nearest;
    double distance = 0.0;
    if (Numerix::MathematicalOperator::getNearestPntOf2DLineSegment(a, b, c, nearest, distance) < 0) return false;
    return distance < tolerance;
}

int TplTessellator::setInitialGraph(TplFaceI& face, TessellationGraph& graph, std::vector<Point3>& points,
                                    std::vector<Point2>& uvPoints, std::vector<TessellationLoop>& loops,
                                    std::vector<UVBox>& loopBoxes, VertexMap& vertexMap,
                                    TessellationEdgeDataS* record) {
    std::vector<double> parameters(points.size(), 0.0);
    if (record) record->clear();
    std::vector<TplBoundaryI*> boundaries;
    if (const ETplReturn st = face.getBoundaries(boundaries); st < 0) return st;
    const Vectora::GeoSurfaceI* surface = surfaceOf(face);
    if (!surface) return eTplNoScratch;
    loops.assign(boundaries.size(), TessellationLoop{});
    loopBoxes.assign(boundaries.size(), emptyUVBox());
    const bool rev = face.getSide() == eFaceSideRev;
    const TplCurveSampler sampler(samplingSettings());
    const double pitch = getFacePitch({face.getId()});
    SeamTurns seams(face);

    for (std::size_t k = 0; k < boundaries.size(); ++k) {
        if (!boundaries[k]) return eTplMissingPart;
        std::vector<TplEdgeI*> edges;
        std::vector<Numerix::EDirection> directions;
        if (const ETplReturn st = boundaries[k]->getEdges(edges, &directions); st < 0) return st;
        // The uv edges are resolved in the loop's own order, so a seam's two
        // uses keep their relations whichever way the loop is walked.
        std::vector<UVEdgeOfEntry> uv(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i)
            if (!edges[i] || !seams.resolve(*edges[i], uv[i])) return eTplOtherFailure;
        std::vector<int> dirs(directions.begin(), directions.end());
        if (rev) {
            std::reverse(edges.begin(), edges.end());
            std::reverse(uv.begin(), uv.end());
            std::reverse(dirs.begin(), dirs.end());
            for (int& d : dirs) d = d == 0 ? 1 : 0;
        }
        const auto loopFirst = static_cast<std::int32_t>(points.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const int s = dirs[i];
            TplEdgeI& uvEdge = *uv[i].uvEdge;
            Numerix::EDirection own = Numerix::eForward;
            Numerix::RangeT<double> range;
            if (!uvEdge.getDirection(own) || !uvEdge.getParameterArea(range)) return eTplOtherFailure;
            const Vectora::GeoCurveI* curve = curveOf(uvEdge);
            if (!curve) return eTplMissingPart;
            const bool reverse = uv[i].relationDirection == static_cast<int>(own) ? s != 0 : s == 0;
            const double r[2] = {range.getLower(), range.getUpper()};
            const std::size_t p = points.size();
            const ETplReturn st =
                sampler.tessellateCurveOnSurface(*curve, r, reverse, *surface, pitch, points, uvPoints, parameters);
            // An edge that cannot be sampled leaves a gap the loop would close
            // silently: the face fails instead.
            if (st < 0) return st;
            if (points.size() < p + 2) return eTplOtherFailure;
            if (record) {
                const int vertex = edges[i]->getVertexId(s != 0);
                if (vertex >= 0) vertexMap.emplace(vertex, static_cast<std::int32_t>(p));
                const int entry = static_cast<int>(record->edgeEntries.size());
                for (std::size_t j = p; j + 1 < points.size(); ++j) {
                    record->segments.emplace_back(static_cast<int>(j), static_cast<int>(j + 1));
                    record->segmentParameters.emplace_back(parameters[j], parameters[j + 1]);
                    record->segmentEdgeEntries.push_back(entry);
                }
                record->edgeEntries.emplace_back(edges[i]->getId(), uvEdge.getId());
            }
            points.pop_back();
            uvPoints.pop_back();
            parameters.pop_back();
        }
        const auto loopLast = static_cast<std::int32_t>(points.size()) - 1;
        loops[k] = {loopFirst, loopLast};
        if (record && !record->segments.empty() && loopLast >= loopFirst) record->segments.back().second = loopFirst;
        if (loopLast < loopFirst) continue; // a loop without edges makes no graph
        for (std::int32_t i = loopFirst; i < loopLast; ++i) graph.addEdge(i, i + 1, 1, static_cast<std::int32_t>(k));
        graph.addEdge(loopLast, loopFirst, 1, static_cast<std::int32_t>(k));
        for (std::int32_t i = loopFirst; i <= loopLast; ++i) loopBoxes[k].add(uvPoints[static_cast<std::size_t>(i)]);
    }
    return eTplSuccess;
}

int TplTessellator::tessellateBundledEdges(const std::vector<TplEdgeI*>& edges, const std::unordered_set<int>& faceIds,
                                           std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                           EdgeRanges& ranges, ReplacingIndices& replacing, VertexMap& vertexMap,
                                           std::vector<int>* pointOwnerIds, TessellationEdgeDataS* record) {
    TplOperatorTrace trace(L"Arbex::TplTessellator::tessellateBundledEdges", TplOperatorTrace::StatusForm::None);
    const auto fail = [&](int line, const wchar_t* what, int a, int b) {
        if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kFailureLevel, what, line, a, b);
        return trace.finish(static_cast<int>(eTplOtherFailure));
    };
    std::vector<double> parameters(points.size(), 0.0);
    if (record) record->clear();
    replacing.first = static_cast<std::int32_t>(points.size());
    replacing.table.clear();
    const TplCurveSampler sampler(samplingSettings());

    for (TplEdgeI* edge : edges) {
        auto* cell = dynamic_cast<TplCellI*>(edge);
        auto* bundled = dynamic_cast<TplBundledEdgeI*>(edge);
        if (!cell || !bundled || cell->getCellType() != eCellBundledEdge) {
            if (trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                          L"[line:%d] invalid edge detected. cell type:%d edge_id:%d", __LINE__,
                                          cell ? static_cast<int>(cell->getCellType()) : -1, edge ? edge->getId() : -1);
            return trace.finish(static_cast<int>(eTplOtherFailure));
        }
        std::vector<TplFaceI*> faces;
        std::vector<TplEdgeI*> uvEdges;
        std::vector<int> relationDirections;
        bundled->getAllRelations(faces, uvEdges, &relationDirections);
        if (faces.empty())
            return fail(__LINE__, L"[line:%d] getAllRelations() was failed. edge_id:%d", edge->getId(), 0);
        const int startVertex = edge->getVertexId(false);
        const int endVertex = edge->getVertexId(true);
        // The sampled relation is the first on a face of the shell that has
        // a surface; a face without one fails on its own later instead of
        // failing the whole shell here.
        std::size_t i = 0;
        while (i < faces.size() && (!faceIds.count(faces[i]->getId()) || !surfaceOf(*faces[i]))) ++i;
        if (i == faces.size()) continue;

        const Vectora::GeoSurfaceI* surface = surfaceOf(*faces[i]);
        const Vectora::GeoCurveI* curve = curveOf(*uvEdges[i]);
        if (!surface || !curve)
            return fail(__LINE__, L"[line:%d] can't reference geometry. face_id:%d uv_edge_id:%d", faces[i]->getId(),
                        uvEdges[i]->getId());
        Numerix::RangeT<double> range;
        Numerix::EDirection own = Numerix::eForward;
        if (!uvEdges[i]->getParameterArea(range))
            return fail(__LINE__, L"[line:%d] getParameterArea() was failed. face_id:%d uv_edge_id:%d",
                        faces[i]->getId(), uvEdges[i]->getId());
        if (!uvEdges[i]->getDirection(own))
            return fail(__LINE__, L"[line:%d] getDirection() was failed. face_id:%d uv_edge_id:%d", faces[i]->getId(),
                        uvEdges[i]->getId());
        const bool reverse = relationDirections[i] != static_cast<int>(own);
        std::vector<int> related;
        for (TplFaceI* f : faces) related.push_back(f->getId());
        const double pitch = getFacePitch(related);
        const auto first = static_cast<std::int32_t>(points.size());
        const double r[2] = {range.getLower(), range.getUpper()};
        const ETplReturn st =
            sampler.tessellateCurveOnSurface(*curve, r, reverse, *surface, pitch, points, uvPoints, parameters);
        if (st < 0 || points.size() < static_cast<std::size_t>(first) + 2) {
            // Left out: the faces that use it find no samples and fail.
            points.resize(static_cast<std::size_t>(first));
            uvPoints.resize(static_cast<std::size_t>(first));
            parameters.resize(static_cast<std::size_t>(first));
            if (trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                          L"[line:%d] tessellateCurveOnSurface() was failed. face_id:%d uv_edge_id:%d",
                                          __LINE__, faces[i]->getId(), uvEdges[i]->getId());
            continue;
        }
        const auto last = static_cast<std::int32_t>(points.size()) - 1;
        if (!m_mergeByDistance) replacing.table.resize(points.size() - static_cast<std::size_t>(replacing.first), -1);

        const auto atVertex = [&](int vertex, std::int32_t index) -> std::int32_t {
            if (vertex < 0) return -1;
            const auto [it, fresh] = vertexMap.emplace(vertex, index);
            if (!fresh) points[static_cast<std::size_t>(index)] = points[static_cast<std::size_t>(it->second)];
            return it->second;
        };
        const std::int32_t e = atVertex(startVertex, first);
        const std::int32_t f = atVertex(endVertex, last);
        const auto slot = [&](std::int32_t index) -> std::int32_t& {
            return replacing.table[static_cast<std::size_t>(index - replacing.first)];
        };
        if (!m_mergeByDistance) {
            slot(first) = e;
            slot(last) = f;
        }
        if (record) {
            const int entry = static_cast<int>(record->edgeEntries.size());
            for (std::int32_t j = first; j < last; ++j) {
                int a = j, b = j + 1;
                if (j == first && e >= 0) a = e;
                if (j + 1 == last && f >= 0) b = f;
                record->segments.emplace_back(a, b);
                record->segmentParameters.emplace_back(parameters[static_cast<std::size_t>(j)],
                                                       parameters[static_cast<std::size_t>(j + 1)]);
                record->segmentEdgeEntries.push_back(entry);
            }
            record->edgeEntries.emplace_back(edge->getId(), uvEdges[i]->getId());
        }
        if (pointOwnerIds) pointOwnerIds->resize(points.size(), uvEdges[i]->getId());
        ranges[uvEdges[i]->getId()] = {first, last};

        const double r0 = range.getLower();
        const double span = std::fabs(range.getUpper() - range.getLower());
        const std::int32_t n = last - first + 1;
        for (std::size_t k = i + 1; k < faces.size(); ++k) {
            const Vectora::GeoCurveI* copyCurve = curveOf(*uvEdges[k]);
            if (!copyCurve)
                return fail(__LINE__, L"[line:%d] can't reference geometry. face_id:%d uv_edge_id:%d",
                            faces[k]->getId(), uvEdges[k]->getId());
            Numerix::RangeT<double> q;
            Numerix::EDirection dk = Numerix::eForward;
            if (!uvEdges[k]->getParameterArea(q))
                return fail(__LINE__, L"[line:%d] getParameterArea was failed. face_id:%d uv_edge_id:%d",
                            faces[k]->getId(), uvEdges[k]->getId());
            if (!uvEdges[k]->getDirection(dk))
                return fail(__LINE__, L"[line:%d] getDirection was failed. face_id:%d uv_edge_id:%d", faces[k]->getId(),
                            uvEdges[k]->getId());
            const bool reverseK = relationDirections[k] != static_cast<int>(dk);
            const auto c0 = static_cast<std::int32_t>(points.size());
            points.resize(points.size() + static_cast<std::size_t>(n));
            uvPoints.resize(uvPoints.size() + static_cast<std::size_t>(n));
            parameters.resize(parameters.size() + static_cast<std::size_t>(n));
            if (!m_mergeByDistance) replacing.table.resize(points.size() - static_cast<std::size_t>(replacing.first), -1);
            const double q0 = q.getLower();
            const double qSpan = std::fabs(q.getUpper() - q.getLower());
            for (std::int32_t m = 0; m < n; ++m) {
                const auto c = static_cast<std::size_t>(c0 + m);
                const auto s = static_cast<std::size_t>(first + m);
                points[c] = points[s];
                if (!m_mergeByDistance) slot(c0 + m) = first + m;
                const double a = span > 0.0 ? (parameters[s] - r0) / span : 0.0;
                const double t = reverseK == reverse ? q0 + a * qSpan : q0 + (1.0 - a) * qSpan;
                parameters[c] = t;
                double uv[3] = {0.0, 0.0, 0.0};
                const int gst = copyCurve->evalPoint(t, uv);
                if (gst < 0) {
                    if (trace.on())
                        trace.logger()->printLine(
                            TplOperatorTrace::kFailureLevel,
                            L"[line:%d] evalPoint() was failed. eGeoStat:%d face_id:%d uv_edge_id:%d", __LINE__, gst,
                            faces[k]->getId(), uvEdges[k]->getId());
                    return trace.finish(static_cast<int>(eTplOtherFailure));
                }
                uvPoints[c] = Point2(uv[0], uv[1]);
            }
            if (!m_mergeByDistance) {
                slot(c0) = e;
                slot(c0 + n - 1) = f;
            }
            ranges[uvEdges[k]->getId()] = {c0, c0 + n - 1};
            if (pointOwnerIds) pointOwnerIds->resize(points.size(), uvEdges[k]->getId());
        }
    }
    if (m_mergeByDistance) {
        const int st = generateReplacingPointIndices(replacing.first, points, replacing.table);
        if (st < 0) {
            if (trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                          L"[line:%d] generateReplacingPointIndices() was failed. eStat:%d", __LINE__,
                                          st);
            return trace.finish(st);
        }
    }
    if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"return_status:%d", 0);
    return trace.finish(static_cast<int>(eTplSuccess));
}

void TplTessellator::gatherEdgePoints(std::pair<std::int32_t, std::int32_t> range, const std::vector<Point3>& points,
                                      const std::vector<Point2>& uvPoints, bool reverse, double tolerance,
                                      std::int32_t loop, FaceUVBoundary& face, TessellationGraph& graph,
                                      int& loopPointCount) const {
    const auto take = [&](std::int32_t index) {
        const auto g = static_cast<std::size_t>(index);
        if (g >= points.size() || g >= uvPoints.size()) return;
        const Point2& uv = uvPoints[g];
        if (loopPointCount > 0 && !face.uvPoints.empty()) {
            const Point2& last = face.uvPoints.back();
            if (std::fabs(uv[0] - last[0]) + std::fabs(uv[1] - last[1]) < 0.001 * tolerance) return;
            if (points[g].distance(face.points.back()) < tolerance) return;
            if (face.uvPoints.size() >= 2 &&
                isOnSegment2D(face.uvPoints[face.uvPoints.size() - 2], last, uv, 0.001 * tolerance))
                return;
        }
        const auto n = static_cast<std::int32_t>(face.points.size());
        if (loopPointCount > 0) graph.addEdge(n - 1, n, 1, loop);
        face.globalIndices.push_back(index);
        face.uvPoints.push_back(uv);
        face.points.push_back(points[g]);
        ++loopPointCount;
        if (static_cast<std::size_t>(loop) < face.loopBoxes.size()) face.loopBoxes[static_cast<std::size_t>(loop)].add(uv);
    };
    if (!reverse)
        for (std::int32_t i = range.first; i < range.second; ++i) take(i);
    else
        for (std::int32_t i = range.second; i > range.first; --i) take(i);
}

int TplTessellator::getSplitParameters(const UVBox& box, int faceId, const Vectora::GeoSurfaceFunctionI& surface,
                                       std::vector<double>& us, std::vector<double>& vs) const {
    TplOperatorTrace trace(L"Arbex::TplTessellator::getSplitParameters", TplOperatorTrace::StatusForm::None);
    if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"face_id:%d", faceId);
    const Point2 lo = box.getMin(), hi = box.getMax();
    if (!(lo[0] < hi[0]) || !(lo[1] < hi[1])) return trace.finish(static_cast<int>(eTplOutOfRange));
    double pitch = m_pitch;
    if (const auto it = m_facePitches.find(faceId); it != m_facePitches.end() && it->second > 0.0)
        pitch = std::min(pitch, it->second);
    const TplCurveSampler sampler(samplingSettings());

    // axis 0: u values along lines of constant v; axis 1 the other way.
    for (int axis = 0; axis < 2; ++axis) {
        const int across = 1 - axis;
        const double a0 = lo[axis], a1 = hi[axis];
        std::vector<double> parameters{a0, (a0 + a1) * 0.5, a1};
        std::vector<std::int32_t> order{0, 1, 2};
        std::vector<Point2> uv(3);
        std::vector<Point3> xyz(3);
        const double range[2] = {a0, a1};
        const auto refine = [&](double at, int mode) {
            Vectora::GeoLineFunction line;
            line.setDimension(2);
            Point3 origin(0.0, 0.0, 0.0), direction(0.0, 0.0, 0.0);
            origin[across] = at;
            direction[axis] = 1.0;
            line.setOrigin(origin);
            line.setDirection(direction);
            return sampler.getSplitParameters(line, range, surface, mode, pitch, xyz, uv, parameters, order);
        };
        const double b0 = lo[across], b1 = hi[across];
        if (m_splitMode == 2) {
            if (refine((b0 + b1) * 0.5, 2) < 0) return trace.finish(static_cast<int>(eTplOtherFailure));
        } else {
            if (refine(b0, 1) < 0 || refine((b0 + b1) * 0.5, m_splitMode) < 0 || refine(b1, 1) < 0)
                return trace.finish(static_cast<int>(eTplOtherFailure));
        }
        std::vector<double>& out = axis == 0 ? us : vs;
        out.clear();
        for (std::int32_t k : order) out.push_back(parameters[static_cast<std::size_t>(k)]);
        if (out.empty()) return trace.finish(static_cast<int>(eTplOtherFailure));
        out.front() -= 1.0;
        out.back() += 1.0;
    }
    return trace.finish(static_cast<int>(eTplSuccess));
}

} // namespace Arbex
