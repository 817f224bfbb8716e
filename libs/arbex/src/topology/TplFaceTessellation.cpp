#include <algorithm>
#include <cmath>
#include <limits>

#include <arbex/TplBoundaryI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplSurfaceI.h>
#include <arbex/TplTessellatorI.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/LoggerI.h>
#include <numerix/SandBox.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include "topology/TplFace.h"

namespace Arbex {

namespace {

// Nearest boundary points closer than this in uv are one corner.
constexpr double kCornerGap = 1e-9;

constexpr const char* kBoundaryTraceKey = "Arbex::TplFace::referTessellatedBoundary";

// Begin and end frame of a traced operation, silent when tracing is off.
class TraceFrame {
public:
    explicit TraceFrame(const char* key) : m_logger(GetLogger(nullptr)), m_key(key) {
        m_on = m_logger.isEnabled(key);
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- begin %s ---", widen().c_str());
    }
    ~TraceFrame() {
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- end %s ---", widen().c_str());
    }
    TraceFrame(const TraceFrame&) = delete;
    TraceFrame& operator=(const TraceFrame&) = delete;
    template <class... A>
    void line(const wchar_t* format, A... args) {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }

private:
    std::wstring widen() const { return std::wstring(m_key, m_key + std::char_traits<char>::length(m_key)); }
    LoggerI& m_logger;
    const char* m_key;
    bool m_on = false;
};

// The face mesh through the tessellator: face tolerance as asked, point
// tolerance the manager's. A face the tessellator cannot mesh, or that
// gives no triangle, has no mesh.
bool tessellateFace(TplFaceI& face, double faceTolerance, double pointTolerance,
                    std::vector<Numerix::PointT<double, 3>>& points, std::vector<Numerix::PointT<double, 2>>& uvPoints,
                    std::vector<int>& triangles) {
    std::unique_ptr<TplTessellatorI> tessellator = TplTessellatorI::create();
    if (!tessellator) return false;
    tessellator->setFaceTolerance(faceTolerance);
    tessellator->setPointTolerance(pointTolerance);
    std::vector<TplTessellatorI::Triangle> mesh;
    if (tessellator->execute(face, points, uvPoints, mesh, nullptr, nullptr, false) < 0 || mesh.empty()) return false;
    triangles.clear();
    triangles.reserve(mesh.size() * 3);
    for (const TplTessellatorI::Triangle& t : mesh)
        for (int c = 0; c < 3; ++c) triangles.push_back(t[c]);
    return true;
}

} // namespace

void TplFace::clearTessellation() {
    m_faceCache.reset();
    m_boundaryCache = BoundaryCache{};
}

std::weak_ptr<Vectora::GeoTessellatedFace> TplFace::referTessellatedFace(double tolerance) {
    if (m_faceCache && (tolerance <= 0.0 || tolerance >= m_tessellationTolerance)) return m_faceCache;
    if (tolerance < m_tessellationTolerance) clearTessellation();
    if (m_faceCache) return m_faceCache;
    const double t = tolerance <= 0.0 ? getManager().getCoarseTolerance() : tolerance;
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<Numerix::PointT<double, 2>> uvPoints;
    std::vector<int> triangles;
    if (!tessellateFace(*this, t, getManager().getTolerance(), points, uvPoints, triangles)) return {};
    try {
        m_faceCache = std::make_shared<Vectora::GeoTessellatedFace>(std::move(points), std::move(uvPoints),
                                                                    std::move(triangles));
    } catch (...) {
        // An unusable mesh leaves no cache behind and reaches the caller as
        // an empty reference.
        clearTessellation();
        return {};
    }
    m_tessellationTolerance = t;
    return m_faceCache;
}

void TplFace::handOut(std::vector<int>* segmentEdgeIndices, std::vector<TplEdgeI*>* edges,
                      std::vector<TplEdgeI*>* uvEdges, std::vector<int>* edgeDirections,
                      std::vector<int>* uvEdgeDirections, std::vector<int>* loopSegmentOffsets) const {
    if (segmentEdgeIndices) *segmentEdgeIndices = m_boundaryCache.segmentEdgeIndices;
    if (edges) *edges = m_boundaryCache.edges;
    if (uvEdges) *uvEdges = m_boundaryCache.uvEdges;
    if (edgeDirections) *edgeDirections = m_boundaryCache.edgeDirections;
    if (uvEdgeDirections) *uvEdgeDirections = m_boundaryCache.uvEdgeDirections;
    if (loopSegmentOffsets) *loopSegmentOffsets = m_boundaryCache.loopSegmentOffsets;
}

std::weak_ptr<Vectora::GeoTessellatedBoundary> TplFace::referTessellatedBoundary(
    std::vector<int>* segmentEdgeIndices, std::vector<TplEdgeI*>* edges, std::vector<TplEdgeI*>* uvEdges,
    std::vector<int>* edgeDirections, std::vector<int>* uvEdgeDirections, std::vector<int>* loopSegmentOffsets) {
    if (!m_boundaryCache.record && !buildBoundaryCache()) {
        m_boundaryCache = BoundaryCache{};
        return {};
    }
    handOut(segmentEdgeIndices, edges, uvEdges, edgeDirections, uvEdgeDirections, loopSegmentOffsets);
    return m_boundaryCache.record;
}

bool TplFace::buildBoundaryCache() {
    TraceFrame trace(kBoundaryTraceKey);
    const double d = std::min(getManager().getCoarseTolerance(), m_tessellationTolerance);
    SandBox scratch;
    m_boundaryCache = BoundaryCache{};
    const Vectora::GeoSurfaceI* surface = m_surfaceId >= 0 ? surfaceGeometry() : nullptr;
    if (!surface) return false;

    double uRatio = 0.0;
    double vRatio = 0.0;
    if (Vectora::GeometricOperator::estimateRoughLengthRatio(*surface, m_box, uRatio, vRatio) < 0) return false;
    // A surface that does not grow in either direction has no usable step.
    const double ratio = std::max(uRatio, vRatio);
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return false;
    const double parameterTolerance = d / ratio;
    trace.line(L"[line%d] dPrmTol:%E", __LINE__, parameterTolerance);

    BoundaryCache cache;
    const double slower = std::min(uRatio, vRatio);
    cache.uvPerLength = slower > 0.0 ? 1.0 / slower : 1.0 / ratio;
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<Numerix::PointT<double, 2>> uvPoints;
    std::vector<double> parameters;
    std::vector<Vectora::GeoTessellatedBoundary::Segment> segments;
    std::vector<int> loopOffsets{0};
    cache.loopSegmentOffsets.push_back(0);

    std::vector<TplEdgeI*> loopEdges;
    std::vector<TplEdgeI*> loopUVEdges;
    std::vector<Numerix::EDirection> loopDirections;
    std::vector<Numerix::EDirection> loopUVDirections;
    for (std::size_t l = 0; l < m_boundaries.size(); ++l) {
        TplBoundaryI* loop = loopAt(l);
        if (!loop) return false;
        if (loop->getEdges(loopEdges, &loopDirections) < 0) return false;
        if (loop->getUVEdges(loopUVEdges, getId(), &loopUVDirections) < 0) return false;
        const std::size_t k = cache.uvEdges.size();
        cache.edges.insert(cache.edges.end(), loopEdges.begin(), loopEdges.end());
        for (Numerix::EDirection dir : loopDirections) cache.edgeDirections.push_back(static_cast<int>(dir));
        cache.uvEdges.insert(cache.uvEdges.end(), loopUVEdges.begin(), loopUVEdges.end());
        for (Numerix::EDirection dir : loopUVDirections) cache.uvEdgeDirections.push_back(static_cast<int>(dir));

        for (std::size_t i = 0; i < loopUVEdges.size(); ++i) {
            TplEdgeI* uvEdge = loopUVEdges[i];
            Numerix::EDirection own = Numerix::eForward;
            Numerix::RangeT<double> range;
            if (!uvEdge->getDirection(own) || !uvEdge->getParameterArea(range)) return false;
            const TplCurveI* curve = uvEdge->getCurve();
            if (!curve || curve->getDimension() < 0) return false;
            trace.line(L"[line%d] nuSPntIdx:%d", __LINE__, static_cast<int>(points.size()));
            trace.line(L"[line%d] nuSSgmIdx:%d", __LINE__, static_cast<int>(segments.size()));
            const Numerix::EDirection sampling =
                static_cast<int>(loopUVDirections[i]) != static_cast<int>(own) ? Numerix::eBackward
                                                                               : Numerix::eForward;
            const std::size_t p = points.size();
            const int status = Vectora::GeometricOperator::getPointsByMidpointSubdivision(
                *curve, range, sampling, *surface, d, parameterTolerance, points, uvPoints, parameters, true,
                &scratch, 30, 1000000);
            trace.line(L"[line%d] eGeoStat:%d", __LINE__, status);
            if (status == -101) {
                // A curve collapsed to one point adds nothing; drop what the
                // sampler may have appended.
                points.resize(p);
                uvPoints.resize(p);
                parameters.resize(p);
                continue;
            }
            if (status < 0) return false;
            const std::size_t n = points.size();
            trace.line(L"[line%d] stPntA.size():%d", __LINE__, static_cast<int>(n));
            if (uvPoints.size() != n || parameters.size() != n) return false;
            for (std::size_t j = 0; p + j + 1 < n; ++j) {
                segments.emplace_back(static_cast<std::int32_t>(p + j), static_cast<std::int32_t>(p + j + 1));
                cache.segmentEdgeIndices.push_back(static_cast<int>(k + i));
            }
            trace.line(L"[line%d] nuSgmNum:%d", __LINE__, n > p ? static_cast<int>(n - p - 1) : 0);
        }
        loopOffsets.push_back(static_cast<int>(points.size()));
        cache.loopSegmentOffsets.push_back(static_cast<int>(segments.size()));
    }

    try {
        cache.record = std::make_shared<Vectora::GeoTessellatedBoundary>(
            std::move(points), std::move(uvPoints), std::move(parameters), std::move(segments),
            std::move(loopOffsets), parameterTolerance, d);
    } catch (...) {
        return false;
    }
    m_boundaryCache = std::move(cache);
    m_tessellationTolerance = d;
    return true;
}

ETplReturn TplFace::isInFace(const Numerix::PointT<double, 2>& uv, double tolerance, bool& inside, int* uvEdgeIndex,
                             double* edgeParameter) {
    if (uvEdgeIndex) *uvEdgeIndex = -1;
    std::shared_ptr<Vectora::GeoTessellatedBoundary> boundary =
        referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).lock();
    if (!boundary) return eTplOtherFailure;
    // The cache's lists stay put while this runs: nothing below changes the face.
    const BoundaryCache& cache = m_boundaryCache;

    // The polyline's chords may lie up to about the parameter tolerance off
    // the curve, so a point within tolerance of a curve can be farther than
    // that from its polyline: the search reaches the uv size of the
    // tolerance beyond the parameter tolerance.
    const double radius =
        1.2 * boundary->getParameterTolerance() + std::max(tolerance, 0.0) * cache.uvPerLength;
    Numerix::BVHNearestTracer_SelfStorageT<double, 2> tracer(radius < 0.0 ? -1.0 : radius);
    tracer.setQueryPoint(uv);
    if (boundary->traceNearestSegment(tracer) < 0) return eTplOtherFailure;
    if (!tracer.isFound()) {
        inside = boundary->isInside(uv);
        return eTplSuccess;
    }

    const int s = tracer.getNearestId();
    const std::vector<int>& offsets = cache.loopSegmentOffsets;
    if (offsets.size() < 2 || s < offsets.front() || s >= offsets.back()) return eTplOtherFailure;
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(offsets.begin(), offsets.end(), s) - offsets.begin()) - 1;
    const int first = offsets[k];
    const int last = offsets[k + 1] - 1;
    const int candidates[3] = {s, s + 1 > last ? first : s + 1, s - 1 < first ? last : s - 1};

    const Vectora::GeoSurfaceI* surface = surfaceGeometry();
    double p3[3] = {0.0, 0.0, 0.0};
    if (surface) {
        const int st = surface->evalPoint(uv[0], uv[1], p3);
        if (st < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(st));
    }

    inside = true;
    double best = std::numeric_limits<double>::max();
    int bestEdge = -1;
    double bestParameter = -1.0;
    int previousEdge = -1;
    struct Vote {
        double distance;
        double side;
        Numerix::PointT<double, 2> point;
    };
    std::vector<Vote> votes;
    votes.reserve(3);
    const double tolerance2 = tolerance * tolerance;
    for (int c : candidates) {
        const int e = cache.segmentEdgeIndices[static_cast<std::size_t>(c)];
        if (e == bestEdge || e == previousEdge) continue;
        double t0 = 0.0;
        boundary->getParameterOnSegment(c, uv, t0);
        const TplEdgeI* uvEdge = cache.uvEdges[static_cast<std::size_t>(e)];
        Numerix::EDirection own = Numerix::eForward;
        Numerix::RangeT<double> range;
        if (!uvEdge->getDirection(own) || !uvEdge->getParameterArea(range)) return eTplMissingPart;
        // A uv edge without curve cannot be measured against.
        const TplCurveI* curve = uvEdge->getCurve();
        if (!curve || curve->getDimension() < 0) return eTplMissingPart;

        double t = t0;
        const double p2[3] = {uv[0], uv[1], 0.0};
        const int near = surface ? Vectora::GeometricOperator::getNearestPnt(p3, *curve, t0, *surface, tolerance,
                                                                              Vectora::eParameter, &t, 30, &range)
                                 : Vectora::GeometricOperator::getNearestPnt(p2, *curve, t0, tolerance,
                                                                              Vectora::eParameter, &t, 30, &range);
        if (near < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(near));
        Numerix::PointT<double, 3> rows[2];
        const int ev = curve->evalDerivatives(rows, t, 1, -1);
        if (ev < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(ev));
        const Numerix::PointT<double, 3>& cp = rows[0];
        const Numerix::PointT<double, 3>& cd = rows[1];

        double distance = 0.0;
        if (surface) {
            double q3[3] = {0.0, 0.0, 0.0};
            const int st = surface->evalPoint(cp[0], cp[1], q3);
            if (st < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(st));
            for (int i = 0; i < 3; ++i) distance += (p3[i] - q3[i]) * (p3[i] - q3[i]);
        } else {
            distance = (uv[0] - cp[0]) * (uv[0] - cp[0]) + (uv[1] - cp[1]) * (uv[1] - cp[1]);
        }
        if (distance < best) {
            best = distance;
            bestEdge = e;
            bestParameter = t;
            if (surface && distance < tolerance2) {
                inside = true;
                if (uvEdgeIndex) *uvEdgeIndex = e;
                if (edgeParameter) *edgeParameter = t;
                return eTplSuccess;
            }
        }
        double side = cd[0] * (uv[1] - cp[1]) - cd[1] * (uv[0] - cp[0]);
        if (static_cast<int>(own) != cache.uvEdgeDirections[static_cast<std::size_t>(e)]) side = -side;
        if (m_side == eFaceSideRev) side = -side;
        votes.push_back({distance, side, Numerix::PointT<double, 2>(cp[0], cp[1])});
        previousEdge = e;
    }
    // The side of the nearest boundary point decides. Where that point is a
    // corner that two edges share and they disagree (a reflex corner seen
    // from inside, or a convex one from outside), the polylines decide: they
    // pass through the corner exactly. Requiring every nearby edge to agree
    // would put points inside a reflex corner outside the face.
    if (!votes.empty()) {
        const Vote* nearest = &votes[0];
        for (const Vote& v : votes)
            if (v.distance < nearest->distance) nearest = &v;
        inside = nearest->side >= 0.0;
        for (const Vote& v : votes) {
            const Numerix::PointT<double, 2> gap = v.point - nearest->point;
            if (&v != nearest && (v.side >= 0.0) != inside && gap.dot(gap) <= kCornerGap * kCornerGap) {
                inside = boundary->isInside(uv);
                break;
            }
        }
    }
    if (uvEdgeIndex) *uvEdgeIndex = bestEdge;
    if (edgeParameter) *edgeParameter = bestParameter;
    return eTplSuccess;
}

} // namespace Arbex
