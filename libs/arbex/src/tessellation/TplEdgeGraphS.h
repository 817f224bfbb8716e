#pragma once

#include <arbex/ArbexExport.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace PAnnotation {
class ProcessAnnotationMapI;
}

namespace Arbex {

// Planar edge graph of the capping-face meshers over a caller's 2D point
// list: one entry per edge in each list. Modes: 0 removed or used up, 1
// walkable once from first to second point, 2 walkable once each way.
// Groups index the caller's group flags (-1 for grid and connection edges).
struct ARBEX_EXPORT TplEdgeGraphS {
    using Point2 = Numerix::PointT<double, 2>;

    std::vector<Numerix::SegmentIndexPair> edges;
    std::vector<std::int32_t> modes;
    std::vector<std::int32_t> groups;

    // Appends an edge; answers its index.
    std::int32_t addEdge(std::int32_t first, std::int32_t second, std::int32_t mode, std::int32_t group);
    // Cuts the edge at point p: the far piece (p, second) is appended with the
    // edge's mode and group, and p becomes the edge's second point. False,
    // nothing changed, for an edge index outside the lists.
    bool splitEdge(std::int32_t edge, std::int32_t point);
    // Draws points and edges under annotation id 0, for inspection.
    void annotate(PAnnotation::ProcessAnnotationMapI& map, const std::vector<Point2>& points) const;

    // Whether the three lists have one entry per edge.
    bool isConsistent() const { return modes.size() == edges.size() && groups.size() == edges.size(); }
};

} // namespace Arbex
