// Bounding-volume tree over 3D segments.
#include <vectora/SegmentBVH3D.h>

#include <vectora/EGeoReturn.h>
#include <vectora/SegmentBVHTracerI.h>

namespace Vectora {

SegmentBVH3D::SegmentBVH3D(const std::vector<Numerix::PointT<double, 3>>* points,
                           const std::vector<Segment>* segments)
    : m_points(points), m_segments(segments)
{
}

void SegmentBVH3D::setData(const std::vector<Numerix::PointT<double, 3>>* points,
                           const std::vector<Segment>* segments)
{
    m_points = points;
    m_segments = segments;
    m_nodes.clear();
}

int SegmentBVH3D::build(const std::vector<std::int32_t>* ids)
{
    if (ids) return build(*ids);
    std::vector<std::int32_t> all;
    if (m_segments) {
        all.resize(m_segments->size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i);
    }
    return build(all);
}

int SegmentBVH3D::build(const std::vector<std::int32_t>& ids)
{
    m_leafSize = 10;
    m_maxDepth = 10;
    m_nodes.clear();
    if (ids.empty() || !m_points || !m_segments) return eGeoOutOfRange;
    for (std::int32_t id : ids) {
        if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size()) return eGeoOutOfRange;
        const Segment& s = (*m_segments)[static_cast<std::size_t>(id)];
        if (s.first < 0 || s.second < 0 || static_cast<std::size_t>(s.first) >= m_points->size() ||
            static_cast<std::size_t>(s.second) >= m_points->size())
            return eGeoOutOfRange;
    }
    std::size_t reserve = 0;
    for (std::size_t term = ids.size() / 10; term > 0; term /= 2) reserve += term;
    m_nodes.reserve(reserve == 0 ? 10 : reserve);
    m_nodes.emplace_back();
    std::vector<std::int32_t> work(ids);
    return buildNode(work, 0, 0);
}

int SegmentBVH3D::buildNode(std::vector<std::int32_t>& ids, std::int32_t node, int depth)
{
    const auto& points = *m_points;
    const auto& segments = *m_segments;
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (std::int32_t id : ids) {
        const Segment& s = segments[static_cast<std::size_t>(id)];
        box.add(points[static_cast<std::size_t>(s.first)]);
        box.add(points[static_cast<std::size_t>(s.second)]);
    }
    m_nodes[static_cast<std::size_t>(node)].box = box;

    if (depth <= m_maxDepth && static_cast<int>(ids.size()) > m_leafSize) {
        const Numerix::PointT<double, 3> extent = box.getExtent();
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (extent[a] > extent[axis]) axis = a;
        if (extent[axis] > 0.0) {
            const double value = box.getCenter()[axis];
            std::vector<std::int32_t> first, second;
            for (std::int32_t id : ids) {
                const Segment& s = segments[static_cast<std::size_t>(id)];
                const double mid = 0.5 * (points[static_cast<std::size_t>(s.first)][axis] +
                                          points[static_cast<std::size_t>(s.second)][axis]);
                (mid > value ? first : second).push_back(id);
            }
            if (!first.empty() && !second.empty()) {
                const auto left = static_cast<std::int32_t>(m_nodes.size());
                m_nodes.emplace_back();
                m_nodes.emplace_back();
                m_nodes[static_cast<std::size_t>(node)].left = left;
                m_nodes[static_cast<std::size_t>(node)].right = left + 1;
                ids.clear();
                ids.shrink_to_fit();
                const int status = buildNode(first, left, depth + 1);
                if (status != 0) return status;
                return buildNode(second, left + 1, depth + 1);
            }
        }
    }
    Node& leaf = m_nodes[static_cast<std::size_t>(node)];
    leaf.segmentIds = ids;
    leaf.left = leaf.right = -1;
    return eGeoSuccess;
}

int SegmentBVH3D::trace(SegmentBVHTracerI& tracer) const
{
    if (m_nodes.empty()) return eGeoOutOfRange;
    const int status = tracer.setSegments(m_points, m_segments);
    if (status != 0) return status;
    return walk(tracer, 0, false);
}

int SegmentBVH3D::walk(SegmentBVHTracerI& tracer, std::int32_t index, bool takeAll) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (!takeAll) {
        const int decision = tracer.checkBox(node.box);
        if (decision == 2) takeAll = true;
        else if (decision != 1) return 0;
    }
    if (node.left < 0) return takeAll ? tracer.traceAll(node.segmentIds) : tracer.traceItems(node.segmentIds);
    const int status = walk(tracer, node.left, takeAll);
    if (status != 0) return status;
    return walk(tracer, node.right, takeAll);
}

} // namespace Vectora
