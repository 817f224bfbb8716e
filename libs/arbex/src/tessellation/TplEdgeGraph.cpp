#include "tessellation/TplEdgeGraphS.h"

#include <numerix/ProcessAnnotationMapI.h>

#include <string>

namespace Arbex {

std::int32_t TplEdgeGraphS::addEdge(std::int32_t first, std::int32_t second, std::int32_t mode, std::int32_t group) {
    edges.emplace_back(first, second);
    modes.push_back(mode);
    groups.push_back(group);
    return static_cast<std::int32_t>(edges.size() - 1);
}

bool TplEdgeGraphS::splitEdge(std::int32_t edge, std::int32_t point) {
    if (edge < 0 || static_cast<std::size_t>(edge) >= edges.size() || !isConsistent()) return false;
    const auto e = static_cast<std::size_t>(edge);
    addEdge(point, edges[e].second, modes[e], groups[e]);
    edges[e].second = point;
    return true;
}

void TplEdgeGraphS::annotate(PAnnotation::ProcessAnnotationMapI& map, const std::vector<Point2>& points) const {
    using Point3 = PAnnotation::ProcessAnnotationMapI::Point3;
    const auto id = PAnnotation::eAnnotationGeneral;
    const auto at = [&](std::int32_t i, Point3& p) {
        if (i < 0 || static_cast<std::size_t>(i) >= points.size()) return false;
        p = Point3(points[static_cast<std::size_t>(i)][0], points[static_cast<std::size_t>(i)][1], 0.0);
        return true;
    };
    Point3 p, q;
    for (std::size_t i = 0; i < points.size(); ++i) {
        at(static_cast<std::int32_t>(i), p);
        map.addTextAnnotation(id, L"V:" + std::to_wstring(i), p);
    }
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (!at(edges[e].first, p) || !at(edges[e].second, q)) continue;
        const std::int32_t mode = e < modes.size() ? modes[e] : 0;
        map.addSegmentAnnotation(id, p, q, mode != 0 ? 0 : 2, 0);
        if (mode == 1) map.addPointAnnotation(id, p + (q - p) * 0.75, 4);
        map.addTextAnnotation(id, L"E:" + std::to_wstring(e), (p + q) * 0.5);
    }
}

} // namespace Arbex
