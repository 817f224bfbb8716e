#pragma once

#include <numerix/BVHPolygonTracerIT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Finds the 2D triangles that contain a query point. A point on an edge or a
// corner counts for a triangle whose corners run anti-clockwise (all three
// side tests are not negative) and not for a clockwise one. Triangles whose
// corners cannot be read are skipped. Hits are appended in leaf order.
template <typename T>
class BVH2DInclusionTracerT final : public BVHPolygonTracerIT<T, 2, 3> {
public:
    using PointType = PointT<T, 2>;
    using BoxType = AABBT<T, 2>;
    struct Hit {
        std::int32_t id;
        std::int32_t zero;
    };

    void setQueryPoint(const PointType& query) { m_query = query; }
    void setResultContainer(std::vector<Hit>* hits) { m_hits = hits; }

    int checkBox(const BoxType& box) override { return box.contains(m_query) ? 1 : 0; }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    // Both setters empty the result container; -50 without one.
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>* polygons, const PointAccessorIT<T, 2>* points,
                           std::int32_t) override
    {
        if (!m_hits)
            return -50;
        m_hits->clear();
        m_polygonAccessor = polygons;
        m_pointAccessor = points;
        m_triangles = nullptr;
        m_points = nullptr;
        return 0;
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t) override
    {
        if (!m_hits)
            return -50;
        m_hits->clear();
        m_triangles = polygons;
        m_points = points;
        m_polygonAccessor = nullptr;
        m_pointAccessor = nullptr;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override
    {
        for (std::int32_t id : ids) {
            PointType a, b, c;
            if (!corners(id, a, b, c))
                continue;
            const PointType& q = m_query;
            const T s1 = (q[0] - b[0]) * (a[1] - b[1]) - (a[0] - b[0]) * (q[1] - b[1]);
            const T s2 = (q[0] - c[0]) * (b[1] - c[1]) - (b[0] - c[0]) * (q[1] - c[1]);
            const T s3 = (q[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (q[1] - a[1]);
            const int negative = (s1 < T(0)) + (s2 < T(0)) + (s3 < T(0));
            if (negative == 0 || negative == 3)
                m_hits->push_back({id, 0});
        }
        return 0;
    }

private:
    bool corners(std::int32_t id, PointType& a, PointType& b, PointType& c) const
    {
        PolygonT<int, 3> tri;
        if (m_triangles && m_points) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_triangles->size())
                return false;
            tri = (*m_triangles)[static_cast<std::size_t>(id)];
            const auto n = static_cast<int>(m_points->size());
            for (int k = 0; k < 3; ++k)
                if (tri[k] < 0 || tri[k] >= n)
                    return false;
            a = (*m_points)[static_cast<std::size_t>(tri[0])];
            b = (*m_points)[static_cast<std::size_t>(tri[1])];
            c = (*m_points)[static_cast<std::size_t>(tri[2])];
            return true;
        }
        if (!m_polygonAccessor || !m_pointAccessor || !m_polygonAccessor->getPolygon(id, tri))
            return false;
        return m_pointAccessor->getPoint(tri[0], a) && m_pointAccessor->getPoint(tri[1], b) &&
               m_pointAccessor->getPoint(tri[2], c);
    }

    const std::vector<PointType>* m_points = nullptr;
    const std::vector<PolygonT<int, 3>>* m_triangles = nullptr;
    const PointAccessorIT<T, 2>* m_pointAccessor = nullptr;
    const PolygonAccessorIT<int, 3>* m_polygonAccessor = nullptr;
    PointType m_query;
    std::vector<Hit>* m_hits = nullptr;
};

} // namespace Numerix
