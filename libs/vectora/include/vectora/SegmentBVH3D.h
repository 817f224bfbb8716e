#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class SegmentBVHTracerI;

// Bounding-volume tree over 3D segments given as pairs of indices into a
// point array. The tree refers to the caller's arrays, which must outlive it
// and stay unchanged while it is used; a copy shares them.
class VECTORA_EXPORT SegmentBVH3D {
public:
    using Segment = std::pair<std::int32_t, std::int32_t>;

    struct Node {
        Numerix::AABBT<double, 3> box;
        std::vector<std::int32_t> segmentIds;  // leaves only
        std::int32_t left = -1;
        std::int32_t right = -1;
    };

    SegmentBVH3D() = default;
    SegmentBVH3D(const std::vector<Numerix::PointT<double, 3>>* points, const std::vector<Segment>* segments);

    void setData(const std::vector<Numerix::PointT<double, 3>>* points, const std::vector<Segment>* segments);

    // Builds over the listed segments (null: all of them) with leaves of at
    // most 10 segments, depth 10, split at the centre of the longest axis.
    // -3 for an empty list (the tree then has no node).
    int build(const std::vector<std::int32_t>* ids = nullptr);
    int build(const std::vector<std::int32_t>& ids);

    // Walks the tree with the tracer; -3 for a tree without nodes, else the
    // first non-zero status of a tracer call, or 0.
    int trace(SegmentBVHTracerI& tracer) const;

    const std::vector<Node>& getNodes() const { return m_nodes; }

private:
    int buildNode(std::vector<std::int32_t>& ids, std::int32_t node, int depth);
    int walk(SegmentBVHTracerI& tracer, std::int32_t node, bool takeAll) const;

    std::vector<Node> m_nodes;
    int m_leafSize = 10;
    int m_maxDepth = 10;
    const std::vector<Numerix::PointT<double, 3>>* m_points = nullptr;
    const std::vector<Segment>* m_segments = nullptr;
};

} // namespace Vectora
