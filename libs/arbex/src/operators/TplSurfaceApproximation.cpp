#include "operators/TplSurfaceApproximation.h"

#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>

#include <cstdint>

namespace Arbex {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

ETplReturn TplSurfaceApproximation::approximateSegment(const P2& start, const P2& end, std::vector<P3>& points,
                                                       std::vector<P2>* uv) const {
    std::vector<P2> params{start, end};
    std::vector<P3> pts(2);
    if (m_face.evalPoint(start[0], start[1], pts[0]) < 0 || m_face.evalPoint(end[0], end[1], pts[1]) < 0)
        return eTplOtherFailure;
    // A negative limit widens to a huge count; the size guard still bounds it.
    const std::uint64_t passes = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_maxPasses));
    constexpr std::size_t kMaxPoints = 1u << 20;
    for (std::uint64_t pass = 0; pass < passes && params.size() < kMaxPoints; ++pass) {
        std::vector<P2> nextParams{params.front()};
        std::vector<P3> nextPoints{pts.front()};
        bool refined = false;
        for (std::size_t i = 1; i < params.size(); ++i) {
            const P2 mid = (params[i - 1] + params[i]) * 0.5;
            P3 onSurface;
            if (m_face.evalPoint(mid[0], mid[1], onSurface) < 0) return eTplOtherFailure;
            if (onSurface.distance((pts[i - 1] + pts[i]) * 0.5) > m_tolerance) {
                nextParams.push_back(mid);
                nextPoints.push_back(onSurface);
                refined = true;
            }
            nextParams.push_back(params[i]);
            nextPoints.push_back(pts[i]);
        }
        params.swap(nextParams);
        pts.swap(nextPoints);
        if (!refined) break;
    }
    points = std::move(pts);
    if (uv) *uv = std::move(params);
    return eTplSuccess;
}

ETplReturn TplSurfaceApproximation::approximateLoop(const TplBoundaryI& loop, std::vector<P3>& points,
                                                    std::vector<P2>& uv, SandBox* box) const {
    points.clear();
    uv.clear();
    std::vector<TplEdgeI*> edges;
    std::vector<Numerix::EDirection> directions;
    if (const ETplReturn s = loop.getUVEdges(edges, m_face.getId(), &directions); s < 0) return s;
    std::vector<P3> sampled;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) return eTplMissingPart;
        sampled.clear();
        const ETplReturn s = TopologicalOperator::getPointsByMidpointSubdivision(
            *edges[i], directions[i], m_face, m_tolerance, Vectora::ePlanePoint, sampled, false, box, m_maxPasses);
        if (s < 0) return s;
        for (std::size_t k = 0; k + 1 < sampled.size(); ++k) uv.emplace_back(sampled[k][0], sampled[k][1]);
    }
    points.reserve(uv.size() + 1);
    for (const P2& p : uv) {
        P3 q;
        if (m_face.evalPoint(p[0], p[1], q) < 0) return eTplOtherFailure;
        points.push_back(q);
    }
    if (!points.empty()) points.push_back(points.front());
    return eTplSuccess;
}

} // namespace Arbex
