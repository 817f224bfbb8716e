#pragma once

#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Finds the 2D segments and triangles that an axis-parallel line crosses: the
// line where coordinate k (0 x, 1 y) equals the query point's. A segment
// counts when exactly one end lies strictly beyond the line; a triangle when
// at least one corner lies strictly beyond it and one at or before it (with
// accessors, corners that cannot be read are left out). Hits are appended in
// leaf order.
template <typename T>
class BVHIntersectionAxisAlignedPlaneTracerT final : public BVHSegmentTracerIT<T, 2>,
                                                     public BVHPolygonTracerIT<T, 2, 3> {
public:
    using PointType = PointT<T, 2>;
    using BoxType = AABBT<T, 2>;
    struct Hit {
        std::int32_t id;
        std::uint8_t zero;
    };

    void setQueryPlane(const PointType& point, std::int64_t axis)
    {
        m_point = point;
        m_axis = axis;
    }
    void setResultContainer(std::vector<Hit>* hits) { m_hits = hits; }

    int checkBox(const BoxType& box) override
    {
        if (m_axis < 0 || m_axis > 1)
            return 0;
        const T c = m_point[static_cast<int>(m_axis)];
        return box.getMin()[static_cast<int>(m_axis)] <= c && c < box.getMax()[static_cast<int>(m_axis)] ? 1 : 0;
    }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override
    {
        if (!m_hits)
            return -50;
        m_segments = segments;
        m_points = points;
        m_triangles = nullptr;
        m_polygonAccessor = nullptr;
        m_pointAccessor = nullptr;
        return 0;
    }
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>* polygons, const PointAccessorIT<T, 2>* points,
                           std::int32_t) override
    {
        if (!m_hits)
            return -50;
        m_polygonAccessor = polygons;
        m_pointAccessor = points;
        m_segments = nullptr;
        m_triangles = nullptr;
        m_points = nullptr;
        return 0;
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t) override
    {
        if (!m_hits)
            return -50;
        m_triangles = polygons;
        m_points = points;
        m_segments = nullptr;
        m_polygonAccessor = nullptr;
        m_pointAccessor = nullptr;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    // Segment leaves.
    int traceItems(const std::vector<std::int32_t>& ids) override
    {
        if (!m_segments || !m_points)
            return 0;
        const int k = static_cast<int>(m_axis);
        const T c = m_point[k];
        const auto n = static_cast<std::int32_t>(m_points->size());
        for (std::int32_t id : ids) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size())
                continue;
            const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
            if (s.first < 0 || s.first >= n || s.second < 0 || s.second >= n)
                continue;
            const bool above1 = (*m_points)[static_cast<std::size_t>(s.first)][k] > c;
            const bool above2 = (*m_points)[static_cast<std::size_t>(s.second)][k] > c;
            if (above1 != above2)
                m_hits->push_back({id, 0});
        }
        return 0;
    }

    // Triangle leaves.
    int traceItems(const std::vector<std::int32_t>& ids, void*) override
    {
        const int k = static_cast<int>(m_axis);
        const T c = m_point[k];
        for (std::int32_t id : ids) {
            bool above = false, below = false;
            PolygonT<int, 3> tri;
            if (m_triangles && m_points) {
                if (id < 0 || static_cast<std::size_t>(id) >= m_triangles->size())
                    continue;
                tri = (*m_triangles)[static_cast<std::size_t>(id)];
                for (int j = 0; j < 3; ++j) {
                    if (tri[j] < 0 || static_cast<std::size_t>(tri[j]) >= m_points->size())
                        continue;
                    const T v = (*m_points)[static_cast<std::size_t>(tri[j])][k];
                    (v > c ? above : below) = true;
                }
            } else if (m_polygonAccessor && m_pointAccessor) {
                if (!m_polygonAccessor->getPolygon(id, tri))
                    continue;
                for (int j = 0; j < 3; ++j) {
                    PointType p;
                    if (!m_pointAccessor->getPoint(tri[j], p))
                        continue;
                    (p[k] > c ? above : below) = true;
                }
            } else {
                return 0;
            }
            if (above && below)
                m_hits->push_back({id, 0});
        }
        return 0;
    }

private:
    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<PolygonT<int, 3>>* m_triangles = nullptr;
    const PolygonAccessorIT<int, 3>* m_polygonAccessor = nullptr;
    const PointAccessorIT<T, 2>* m_pointAccessor = nullptr;
    std::vector<Hit>* m_hits = nullptr;
    PointType m_point;
    std::int64_t m_axis = 0;
};

} // namespace Numerix
