#include "tessellation/TplTessellator.h"

#include "operators/TplOperatorTrace.h"

#include <arbex/ECellType.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/SandBox.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace Arbex {

TplTessellatorI::~TplTessellatorI() = default;

std::unique_ptr<TplTessellatorI> TplTessellatorI::create() {
    return std::unique_ptr<TplTessellatorI>(new (std::nothrow) TplTessellator());
}

namespace {

constexpr const wchar_t* kExecuteKey = L"Arbex::TplTessellator::execute";

using Point2 = TplTessellatorI::Point2;
using Point3 = TplTessellatorI::Point3;
using Triangle = TplTessellatorI::Triangle;

// The caller's lists as they were on entry, so that a failing call in
// append mode gives every one of them back unchanged.
class EntryState {
public:
    EntryState(bool append, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
               std::vector<Triangle>& triangles, std::vector<Triangle>* uvTriangles, std::vector<int>* owners,
               std::vector<int>* faceIds, TessellationEdgeDataS* record)
        : m_append(append), m_points(points), m_uvPoints(uvPoints), m_triangles(triangles), m_uvTriangles(uvTriangles),
          m_owners(owners), m_faceIds(faceIds), m_record(record) {
        if (!append) {
            points.clear();
            uvPoints.clear();
            triangles.clear();
            if (uvTriangles) uvTriangles->clear();
        }
        m_pointCount = points.size();
        m_triangleCount = triangles.size();
        m_ownerCount = owners ? owners->size() : 0;
        m_faceIdCount = faceIds ? faceIds->size() : 0;
        if (append && record) m_recordCopy = *record;
    }
    std::size_t pointCount() const { return m_pointCount; }
    std::size_t triangleCount() const { return m_triangleCount; }

    // Gives a failing call's lists back in append mode.
    int settle(int status) {
        if (status >= 0 || !m_append) return status;
        m_points.resize(std::min(m_points.size(), m_pointCount));
        m_uvPoints.resize(std::min(m_uvPoints.size(), m_pointCount));
        m_triangles.resize(std::min(m_triangles.size(), m_triangleCount));
        if (m_uvTriangles) m_uvTriangles->resize(std::min(m_uvTriangles->size(), m_triangleCount));
        if (m_owners) m_owners->resize(std::min(m_owners->size(), m_ownerCount));
        if (m_faceIds) m_faceIds->resize(std::min(m_faceIds->size(), m_faceIdCount));
        if (m_record && m_recordCopy) *m_record = std::move(*m_recordCopy);
        return status;
    }

private:
    bool m_append;
    std::vector<Point3>& m_points;
    std::vector<Point2>& m_uvPoints;
    std::vector<Triangle>& m_triangles;
    std::vector<Triangle>* m_uvTriangles;
    std::vector<int>* m_owners;
    std::vector<int>* m_faceIds;
    TessellationEdgeDataS* m_record;
    std::optional<TessellationEdgeDataS> m_recordCopy;
    std::size_t m_pointCount = 0;
    std::size_t m_triangleCount = 0;
    std::size_t m_ownerCount = 0;
    std::size_t m_faceIdCount = 0;
};

// The caller's scratch pool or a private one for the call.
class ScratchPool {
public:
    explicit ScratchPool(SandBox* given) : m_pool(given) {
        if (!m_pool) {
            m_own.reset(new (std::nothrow) SandBox());
            m_pool = m_own.get();
        }
    }
    SandBox* get() const { return m_pool; }

private:
    std::unique_ptr<SandBox> m_own;
    SandBox* m_pool;
};

const Vectora::GeoSurfaceI* surfaceOf(const TplFaceI& face) {
    const TplSurfaceI* s = face.getSurface();
    return s ? s->getGeometry() : nullptr;
}

void flip(std::vector<Triangle>& triangles, std::size_t from) {
    for (std::size_t i = from; i < triangles.size(); ++i) std::swap(triangles[i][0], triangles[i][2]);
}

void traceFailure(TplOperatorTrace& trace, int line, const wchar_t* step, int status) {
    if (trace.on())
        trace.logger()->printLine(TplOperatorTrace::kFailureLevel, L"[line:%d] %ls was failed. eStat:%d", line, step,
                                  status);
}

// Lifts every uv point that has no 3D point yet onto the surface.
bool lift(const Vectora::GeoSurfaceFunctionI& surface, std::vector<Point3>& points, const std::vector<Point2>& uv) {
    std::size_t i = points.size();
    points.resize(uv.size());
    for (; i < uv.size(); ++i)
        if (surface.evalPoint(uv[i][0], uv[i][1], points[i]) < 0) return false;
    return true;
}

} // namespace

TplCurveSamplingSettingsS TplTessellator::samplingSettings() const {
    TplCurveSamplingSettingsS s;
    s.edgeTolerance = m_edgeTolerance;
    s.faceTolerance = m_faceTolerance;
    s.splitMode = m_splitMode;
    return s;
}

bool TplTessellator::setPointTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_pointTolerance = tolerance;
    return true;
}

bool TplTessellator::setFaceTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_faceTolerance = tolerance;
    return true;
}

bool TplTessellator::setEdgeTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_edgeTolerance = tolerance;
    return true;
}

bool TplTessellator::setPitch(double pitch) {
    if (!(pitch > 0.0)) return false;
    m_pitch = pitch;
    return true;
}

bool TplTessellator::setFacePitches(const std::unordered_map<int, double>& pitches) {
    m_facePitches = pitches;
    return true;
}

int TplTessellator::tessellateEdge(TplEdgeI& edge, std::vector<Point3>& points, std::vector<double>& parameters,
                                   void*, bool append) {
    const TplCurveI* curve = edge.getCurve();
    const Vectora::GeoCurveI* geometry = curve ? curve->getGeometry() : nullptr;
    if (!geometry) return eTplMissingPart;
    Numerix::EDirection direction = Numerix::eForward;
    Numerix::RangeT<double> range;
    if (!edge.getDirection(direction) || !edge.getParameterArea(range)) return eTplMissingPart;
    const double r[2] = {range.getLower(), range.getUpper()};
    const TplCurveSampler sampler(samplingSettings());
    const ETplReturn st =
        sampler.tessellateCurve(*geometry, r, direction == Numerix::eBackward, m_pitch, points, parameters, append);
    return toTplReturn(static_cast<Vectora::EGeoReturn>(st));
}

int TplTessellator::execute(TplFaceI& face, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                            std::vector<Triangle>& triangles, TessellationEdgeDataS* record, SandBox* sandbox,
                            bool append) {
    EntryState entry(append, points, uvPoints, triangles, nullptr, nullptr, nullptr, record);
    ScratchPool pool(sandbox);
    if (!pool.get()) return entry.settle(eTplNoScratch);
    SandBox::Point3Container* container = nullptr;
    int ticket = -1;
    if (!pool.get()->request(container, ticket)) return entry.settle(eTplNoScratch);
    int status = runFace(face, points, uvPoints, triangles, record, *pool.get());
    if (!pool.get()->checkOutPoint3Container(ticket)) status = eTplCheckOutFailed;
    return entry.settle(status);
}

int TplTessellator::runFace(TplFaceI& face, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                            std::vector<Triangle>& triangles, TessellationEdgeDataS* record, SandBox&) {
    TplOperatorTrace trace(kExecuteKey, TplOperatorTrace::StatusForm::None);
    const auto first = static_cast<std::int32_t>(points.size());
    const std::size_t triangleStart = triangles.size();
    Numerix::AABBT<double, 2> area;
    if (!face.getParameterArea(area)) {
        traceFailure(trace, __LINE__, L"getParameterArea()", eTplOtherFailure);
        return trace.finish(static_cast<int>(eTplOtherFailure));
    }
    const Vectora::GeoSurfaceI* surface = surfaceOf(face);
    if (!surface) return trace.finish(static_cast<int>(eTplMissingPart));

    TessellationGraph graph;
    std::vector<TessellationLoop> loops;
    std::vector<UVBox> boxes;
    VertexMap vertexMap;
    int st = setInitialGraph(face, graph, points, uvPoints, loops, boxes, vertexMap, record);
    if (st < 0) {
        traceFailure(trace, __LINE__, L"setInitialGraph()", st);
        return trace.finish(st);
    }
    if (loops.empty() || graph.edges.empty()) return trace.finish(static_cast<int>(eTplOtherFailure));
    std::vector<bool> holes(loops.size(), true);
    holes[0] = false;
    std::vector<double> us, vs;
    if ((st = getSplitParameters(boxes[0], face.getId(), *surface, us, vs)) < 0) {
        traceFailure(trace, __LINE__, L"getSplitParameters()", st);
        return trace.finish(st);
    }
    if ((st = insertGraphEdges(us, vs, graph, uvPoints, holes)) < 0) {
        traceFailure(trace, __LINE__, L"insertGraphEdges()", st);
        return trace.finish(st);
    }
    if (!lift(*surface, points, uvPoints)) return trace.finish(static_cast<int>(eTplOtherFailure));
    std::vector<std::int32_t> replacing;
    if ((st = generateReplacingPointIndices(first, points, replacing)) < 0) {
        traceFailure(trace, __LINE__, L"generateReplacingPointIndices()", st);
        return trace.finish(st);
    }
    st = triangulate(graph, loops, boxes, holes, replacing, first, points, uvPoints, triangles);
    if (st < 0) {
        traceFailure(trace, __LINE__, L"triangulate()", st);
        return trace.finish(st);
    }
    if (face.getSide() == eFaceSideRev) flip(triangles, triangleStart);
    if (record)
        for (const auto& [vertex, point] : vertexMap) record->vertexPoints.emplace_back(point, vertex);
    return trace.finish(st);
}

int TplTessellator::execute(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                            std::vector<Triangle>& triangles, std::vector<Triangle>& uvTriangles,
                            std::vector<int>* pointOwnerIds, std::vector<int>* triangleFaceIds,
                            TessellationEdgeDataS* record, SandBox* sandbox, bool append) {
    EntryState entry(append, points, uvPoints, triangles, &uvTriangles, pointOwnerIds, triangleFaceIds, record);
    ScratchPool pool(sandbox);
    if (!pool.get()) return entry.settle(eTplNoScratch);
    return entry.settle(
        runShell(shell, points, uvPoints, triangles, &uvTriangles, pointOwnerIds, triangleFaceIds, record, *pool.get()));
}

int TplTessellator::execute(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                            std::vector<Triangle>& triangles, std::vector<int>* pointOwnerIds,
                            std::vector<int>* triangleFaceIds, TessellationEdgeDataS* record, SandBox* sandbox,
                            bool append) {
    EntryState entry(append, points, uvPoints, triangles, nullptr, pointOwnerIds, triangleFaceIds, record);
    ScratchPool pool(sandbox);
    if (!pool.get()) return entry.settle(eTplNoScratch);
    return entry.settle(
        runShell(shell, points, uvPoints, triangles, nullptr, pointOwnerIds, triangleFaceIds, record, *pool.get()));
}

int TplTessellator::runShell(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                             std::vector<Triangle>& triangles, std::vector<Triangle>* uvTriangles,
                             std::vector<int>* pointOwnerIds, std::vector<int>* triangleFaceIds,
                             TessellationEdgeDataS* record, SandBox&) {
    TplOperatorTrace trace(kExecuteKey, TplOperatorTrace::StatusForm::None);
    const std::size_t triangleEntry = triangles.size();
    std::vector<TplEdgeI*> edges;
    std::vector<TplFaceI*> faces;
    if (const ETplReturn st = shell.getEdges(edges); st < 0) return trace.finish(static_cast<int>(toTplReturnFromCellStatus(st)));
    if (const ETplReturn st = shell.getFaces(faces, nullptr); st < 0)
        return trace.finish(static_cast<int>(toTplReturnFromCellStatus(st)));
    std::unordered_set<int> faceIds;
    for (TplFaceI* f : faces)
        if (f) faceIds.insert(f->getId());

    EdgeRanges ranges;
    ReplacingIndices shared;
    VertexMap vertexMap;
    int st = tessellateBundledEdges(edges, faceIds, points, uvPoints, ranges, shared, vertexMap, pointOwnerIds, record);
    if (st < 0) {
        traceFailure(trace, __LINE__, L"tessellateBundledEdges()", st);
        return trace.finish(st);
    }

    bool partlyFailed = false;
    FaceUVBoundary face;
    TessellationGraph graph;
    std::vector<Triangle> faceTriangles;
    for (std::size_t index = 0; index < faces.size(); ++index) {
        TplFaceI* f = faces[index];
        if (!f) {
            partlyFailed = true;
            continue;
        }
        if (trace.on())
            trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"index:%d, face id:%d", static_cast<int>(index),
                                      f->getId());
        std::vector<TplBoundaryI*> boundaries;
        if ((st = f->getBoundaries(boundaries)) < 0) return trace.finish(st);
        const Vectora::GeoSurfaceI* surface = surfaceOf(*f);
        if (!surface) {
            // A face without geometry is a face without triangles: the mesh
            // has a hole there, so the call must not report it whole.
            partlyFailed = true;
            continue;
        }
        Numerix::AABBT<double, 2> area;
        if (!f->getParameterArea(area)) {
            if (trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel, L"[line:%d] getParameterArea() was failed.",
                                          __LINE__);
            return trace.finish(static_cast<int>(eTplOtherFailure));
        }

        // Loops from the shared samples.
        face.reset(boundaries.size());
        graph.clear();
        const bool top = f->getSide() == eFaceSideTop;
        bool gathered = true;
        std::unordered_map<int, std::size_t> seamTurns;
        for (std::size_t k = 0; k < boundaries.size() && gathered; ++k) {
            if (!boundaries[k]) return trace.finish(static_cast<int>(eTplMissingPart));
            std::vector<TplEdgeI*> loopEdges;
            std::vector<Numerix::EDirection> directions;
            if ((st = boundaries[k]->getEdges(loopEdges, &directions)) < 0) return trace.finish(st);
            std::vector<int> uvIds(loopEdges.size(), -1);
            for (std::size_t i = 0; i < loopEdges.size(); ++i) {
                auto* cell = dynamic_cast<TplCellI*>(loopEdges[i]);
                auto* bundled = dynamic_cast<TplBundledEdgeI*>(loopEdges[i]);
                if (!cell || !bundled || cell->getCellType() != eCellBundledEdge) {
                    if (trace.on())
                        trace.logger()->printLine(TplOperatorTrace::kFailureLevel, L"[line:%d] invalid cell type:%d",
                                                  __LINE__, cell ? static_cast<int>(cell->getCellType()) : -1);
                    return trace.finish(static_cast<int>(eTplOtherFailure));
                }
                std::vector<int> ids;
                if (!bundled->getEdgesAssociatedWithFace(ids, f->getId(), nullptr) || ids.empty()) {
                    if (trace.on())
                        trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                                  L"[line:%d] getEdgeAssociatedWithFace() was failed.", __LINE__);
                    return trace.finish(static_cast<int>(eTplOtherFailure));
                }
                // A seam's uses take the face's relations in turn.
                uvIds[i] = ids[seamTurns[loopEdges[i]->getId()]++ % ids.size()];
            }
            const auto loopFirst = static_cast<std::int32_t>(face.points.size());
            int count = 0;
            for (std::size_t n = 0; n < loopEdges.size(); ++n) {
                const std::size_t i = top ? n : loopEdges.size() - 1 - n;
                const bool reverse = top ? directions[i] != Numerix::eForward : directions[i] != Numerix::eBackward;
                const auto it = ranges.find(uvIds[i]);
                if (it == ranges.end()) {
                    // An edge without samples would be closed over silently.
                    if (trace.on())
                        trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                                  L"[line:%d] prPntIdxMap.find() was failed.", __LINE__);
                    gathered = false;
                    break;
                }
                gatherEdgePoints(it->second, points, uvPoints, reverse, m_pointTolerance, static_cast<std::int32_t>(k),
                                 face, graph, count);
            }
            const auto loopLast = static_cast<std::int32_t>(face.points.size()) - 1;
            face.loops[k] = {loopFirst, loopLast};
            if (count > 1) graph.addEdge(loopLast, loopFirst, 1, static_cast<std::int32_t>(k));
        }
        if (!gathered || graph.edges.empty()) {
            partlyFailed = true;
            continue;
        }
        const auto gatheredCount = static_cast<std::int32_t>(face.points.size());

        std::vector<double> us, vs;
        if ((st = getSplitParameters(face.loopBoxes[0], f->getId(), *surface, us, vs)) < 0) {
            traceFailure(trace, __LINE__, L"getSplitParameters()", st);
            partlyFailed = true;
            continue;
        }
        if ((st = insertGraphEdges(us, vs, graph, face.uvPoints, face.holeFlags)) < 0) {
            traceFailure(trace, __LINE__, L"insertGraphEdges()", st);
            partlyFailed = true;
            continue;
        }
        if (!lift(*surface, face.points, face.uvPoints)) return trace.finish(static_cast<int>(eTplOtherFailure));
        std::vector<std::int32_t> replacing;
        if ((st = generateReplacingPointIndices(0, face.points, replacing)) < 0) {
            traceFailure(trace, __LINE__, L"generateReplacingPointIndices()", st);
            partlyFailed = true;
            continue;
        }
        faceTriangles.clear();
        st = triangulate(graph, face.loops, face.loopBoxes, face.holeFlags, replacing, 0, face.points,
                         face.uvPoints, faceTriangles);
        if (st < 0) {
            traceFailure(trace, __LINE__, L"triangulate()", st);
            partlyFailed = true;
            continue;
        }
        if (trace.on())
            for (std::int32_t i = 0; i < gatheredCount; ++i) {
                const Point3& a = face.points[static_cast<std::size_t>(i)];
                const auto g = face.globalIndices[static_cast<std::size_t>(i)];
                const Point3& b = points[static_cast<std::size_t>(g)];
                if (a.squaredDistance(b) > 1e-4) {
                    trace.logger()->printLine(TplOperatorTrace::kFailureLevel, L"[line:%d] invalid point detected.",
                                              __LINE__);
                    trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                              L"stFacUVBndry.m_stPntA[%d]:%.6f, %.6f, %.6f", i, a[0], a[1], a[2]);
                    trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                              L"relational point[%d]:%.6f, %.6f, %.6f", g, b[0], b[1], b[2]);
                }
            }
        // Points the grid and the repair made join the outputs.
        for (std::size_t i = static_cast<std::size_t>(gatheredCount); i < face.points.size(); ++i) {
            face.globalIndices.push_back(static_cast<std::int32_t>(points.size()));
            points.push_back(face.points[i]);
            uvPoints.push_back(face.uvPoints[i]);
        }
        const std::size_t faceStart = triangles.size();
        if (uvTriangles) uvTriangles->resize(triangles.size());
        for (const Triangle& t : faceTriangles) {
            Triangle global, shared3;
            for (int c = 0; c < 3; ++c) {
                const std::int32_t g = face.globalIndices[static_cast<std::size_t>(t[c])];
                global[c] = g;
                shared3[c] = t[c] < gatheredCount ? shared.lookup(g) : g;
            }
            // Samples of a collapsed edge share one point: such a triangle
            // has two equal corners and no area, and leaving it out keeps
            // the edges paired.
            if (shared3[0] == shared3[1] || shared3[1] == shared3[2] || shared3[0] == shared3[2]) continue;
            triangles.push_back(shared3);
            if (uvTriangles) uvTriangles->push_back(global);
        }
        if (f->getSide() == eFaceSideRev) {
            flip(triangles, faceStart);
            if (uvTriangles) flip(*uvTriangles, faceStart);
        }
        if (pointOwnerIds) pointOwnerIds->resize(points.size(), f->getId());
        if (triangleFaceIds) triangleFaceIds->resize(triangles.size(), f->getId());
    }
    if (record)
        for (const auto& [vertex, point] : vertexMap) record->vertexPoints.emplace_back(point, vertex);
    const bool appended = triangles.size() > triangleEntry;
    if (uvTriangles) {
        if (partlyFailed) return trace.finish(appended ? 5 : static_cast<int>(eTplDegenerate));
        return trace.finish(static_cast<int>(eTplSuccess));
    }
    if (!appended) return trace.finish(static_cast<int>(eTplInvalid));
    return trace.finish(partlyFailed ? 5 : static_cast<int>(eTplSuccess));
}

} // namespace Arbex
