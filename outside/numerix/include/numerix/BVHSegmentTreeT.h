#pragma once

#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/BVHTreeBuilderT.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Numerix {

// Bounding-volume tree over segments (pairs of point indices) of a point
// vector; both vectors belong to the caller and must stay unchanged while the
// tree is used. Item boxes are the boxes of the two end points, centroids the
// midpoints; leaf size 10, depth limit 10, area-cost splits at node centres.
template <typename T, int N>
class BVHSegmentTreeT {
public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;
    using Node = BVHTreeNodeT<T, N>;

    BVHSegmentTreeT() = default;
    BVHSegmentTreeT(const std::vector<PointType>* points, const std::vector<SegmentIndexPair>* segments)
        : m_points(points), m_segments(segments) {}

    void setSource(const std::vector<PointType>* points, const std::vector<SegmentIndexPair>* segments) {
        m_points = points;
        m_segments = segments;
        m_nodes.clear();
    }

    // Over every segment: -3 when there is none (or an end index is outside
    // the point vector).
    int build() { return build(static_cast<int>(eSahMean)); }

    // Over every segment with a split mode: 0 the middle of the longest
    // side, 1 the area heuristic (as build()), 2 the sampled median. -3 as
    // above; another mode builds as 0.
    int build(int splitMode) {
        std::vector<std::int32_t> ids(m_segments ? m_segments->size() : 0);
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int32_t>(i);
        return build(ids, splitMode);
    }

    // Over the listed segments: -3 for an empty list or a bad id.
    int build(const std::vector<std::int32_t>& ids, int splitMode = eSahMean, int maxDepth = 10) {
        m_nodes.clear();
        m_tag = -1;
        if (!m_points || !m_segments || ids.empty()) return -3;
        const std::size_t count = m_segments->size();
        // Boxes by id up to the largest listed one: a tree over a short
        // range of a long array keeps its scratch short.
        std::int32_t largest = 0;
        for (std::int32_t id : ids) largest = std::max(largest, id);
        const std::size_t span = std::min(count, static_cast<std::size_t>(largest) + 1);
        std::vector<BoxType> boxes(span, BoxType::emptyBox());
        std::vector<PointType> centroids(span);
        for (std::int32_t id : ids) {
            if (id < 0 || static_cast<std::size_t>(id) >= count) return -3;
            const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
            if (!validPoint(s.first) || !validPoint(s.second)) return -3;
            const PointType& a = point(s.first);
            const PointType& b = point(s.second);
            boxes[static_cast<std::size_t>(id)].add(a);
            boxes[static_cast<std::size_t>(id)].add(b);
            centroids[static_cast<std::size_t>(id)] = (a + b) * T(0.5);
        }
        typename BVHTreeBuilderT<T, N>::Options options;
        options.leafSize = 10;
        options.depthLimit = maxDepth;
        options.tactics = splitMode == eSahMean || splitMode == eSahMedian ? splitMode : eWidestAxis;
        options.widestFromNodeBox = true;
        BVHTreeBuilderT<T, N>(boxes, centroids, options).build(m_nodes, ids);
        return 0;
    }

    // Over the index range first..last with a depth limit and split mode:
    // -3 for an empty range or a bad id, building nothing.
    int build(std::int32_t first, std::int32_t last, int maxDepth, int splitMode) {
        m_nodes.clear();
        m_tag = -1;
        if (!m_points || !m_segments || last < first || first < 0) return -3;
        if (static_cast<std::size_t>(last) >= m_segments->size()) return -3;
        std::vector<std::int32_t> ids;
        ids.reserve(static_cast<std::size_t>(last - first) + 1);
        for (std::int32_t id = first; id <= last; ++id) ids.push_back(id);
        const int status = build(ids, splitMode, maxDepth);
        if (status == 0) m_tag = first;
        return status;
    }

    // First item id of the range the tree was built from; -1 otherwise.
    std::int32_t getTag() const { return m_tag; }
    const std::vector<PointType>* getPoints() const { return m_points; }
    const std::vector<SegmentIndexPair>* getSegments() const { return m_segments; }

    // The pieces of trace() for a walk over many trees of the same sources:
    // the data call, the walk from the root, every leaf handed over whole.
    int bindTracer(BVHSegmentTracerIT<T, N>& tracer) const {
        if (!m_points || m_points->empty() || !m_segments) return -3;
        return tracer.setSegments(m_segments, m_points);
    }
    int walk(BVHSegmentTracerIT<T, N>& tracer) const { return m_nodes.empty() ? 0 : visit(0, tracer); }
    int walkAll(BVHSegmentTracerIT<T, N>& tracer) const { return m_nodes.empty() ? 0 : takeAll(0, tracer); }

    const std::vector<Node>& getNodes() const { return m_nodes; }

    // -3 without points or nodes; otherwise setSegments, then the walk visits
    // the first child before the second. The first non-zero status ends it.
    int trace(BVHSegmentTracerIT<T, N>& tracer) const {
        if (!m_points || m_points->empty() || m_nodes.empty()) return -3;
        const int status = tracer.setSegments(m_segments, m_points);
        if (status != 0) return status;
        return visit(0, tracer);
    }

private:
    bool validPoint(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < m_points->size(); }
    const PointType& point(std::int32_t id) const { return (*m_points)[static_cast<std::size_t>(id)]; }

    int takeAll(std::int32_t index, BVHSegmentTracerIT<T, N>& tracer) const {
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        if (n.isLeaf()) return tracer.traceAll(n.items);
        const int status = takeAll(n.first, tracer);
        return status != 0 ? status : takeAll(n.second, tracer);
    }

    int visit(std::int32_t index, BVHSegmentTracerIT<T, N>& tracer) const {
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        const int r = tracer.checkBox(n.box);
        if (r == 2) return takeAll(index, tracer);
        if (r != 1) return 0;
        if (n.isLeaf()) return tracer.traceItems(n.items);
        const int status = visit(n.first, tracer);
        return status != 0 ? status : visit(n.second, tracer);
    }

    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    std::vector<Node> m_nodes;
    std::int32_t m_tag = -1;
};

// The 2D segment tree of the boundary flattening and the triangle division.
using SegmentBVH2D = BVHSegmentTreeT<double, 2>;

} // namespace Numerix
