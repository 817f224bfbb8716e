#pragma once

#include <numerix/BVHPointTracerIT.h>
#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace Numerix {

// Points, segments and (3D, double) triangles within a radius of a centre
// (distance at most the radius). Hits (item id, 0) are appended to the
// caller's container in leaf order; the container is never cleared. Triangle
// searches of other instances are not supported and give -101.
template <typename T, int N>
class BVHSphereTracerT final : public BVHPointTracerIT<T, N>,
                               public BVHSegmentTracerIT<T, N>,
                               public BVHPolygonTracerIT<T, N, 3> {
public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;
    using Hit = std::pair<std::int32_t, std::int32_t>;

    // false (radius kept) for a negative radius.
    bool setRadius(T radius) {
        if (radius < T(0)) return false;
        m_radius = radius;
        m_squaredRadius = radius * radius;
        return true;
    }
    void setCenter(const PointType& centre) { m_centre = centre; }
    void setResultContainer(std::vector<Hit>* hits) { m_hits = hits; }

    int checkBox(const BoxType& box) override { return box.getSquaredDistance(m_centre) <= m_squaredRadius ? 1 : 0; }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    int setPointAccessor(const PointAccessorIT<T, N>* accessor) override {
        return setSource(Kind::Points, [&] { m_pointAccessor = accessor; });
    }
    int setPoints(const std::vector<PointType>* points, std::int32_t) override {
        return setSource(Kind::Points, [&] { m_points = points; });
    }
    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        return setSource(Kind::Segments, [&] {
            m_segments = segments;
            m_points = points;
        });
    }
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>* polygons, const PointAccessorIT<T, N>* points,
                           std::int32_t) override {
        return setSource(Kind::Polygons, [&] {
            m_polygonAccessor = polygons;
            m_pointAccessor = points;
        });
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t) override {
        return setSource(Kind::Polygons, [&] {
            m_polygons = polygons;
            m_points = points;
        });
    }

    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    int traceItems(const std::vector<std::int32_t>& ids) override {
        PointType p;
        for (std::int32_t id : ids) {
            if (m_kind == Kind::Segments) {
                const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
                if (squaredDistanceToSegment(point(s.first), point(s.second)) <= m_squaredRadius)
                    m_hits->emplace_back(id, 0);
            } else if (readPoint(id, p) && p.squaredDistance(m_centre) <= m_squaredRadius) {
                m_hits->emplace_back(id, 0);
            }
        }
        return 0;
    }

    // Triangle leaves. The user data, when given, is a vector of one normal
    // hint per triangle (a hint past its end is not used).
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override {
        if constexpr (std::is_same_v<T, double> && N == 3) {
            const auto* hints = static_cast<const std::vector<PointType>*>(userData);
            PointType corners[3];
            // At most the radius: the nearest-point test keeps only points
            // strictly below its bound.
            const T bound = std::nextafter(m_squaredRadius, std::numeric_limits<T>::max());
            for (std::int32_t id : ids) {
                if (!readTriangle(id, corners)) continue;
                T squared = bound;
                T nearest[3];
                const T* hint = hints && id >= 0 && static_cast<std::size_t>(id) < hints->size()
                                    ? (*hints)[static_cast<std::size_t>(id)].data()
                                    : nullptr;
                if (MathematicalOperator::updateNearestPointOnTriangle(m_centre.data(), corners[0].data(),
                                                                       corners[1].data(), corners[2].data(), nearest,
                                                                       squared, nullptr, nullptr, hint) == 0)
                    m_hits->emplace_back(id, 0);
            }
            return 0;
        } else {
            (void)userData;
            if (m_polygons) return ids.empty() ? 0 : -101;
            PolygonT<int, 3> polygon;
            PointType corner;
            for (std::int32_t id : ids) {
                if (!m_polygonAccessor || !m_polygonAccessor->getPolygon(id, polygon)) continue;
                bool readable = true;
                for (int k = 0; k < 3 && readable; ++k)
                    readable = m_pointAccessor && m_pointAccessor->getPoint(polygon[k], corner);
                if (readable) return -101;
            }
            return 0;
        }
    }

private:
    enum class Kind { None, Points, Segments, Polygons };

    template <typename F>
    int setSource(Kind kind, F store) {
        if (!m_hits) return -4;
        m_points = nullptr;
        m_segments = nullptr;
        m_polygons = nullptr;
        m_pointAccessor = nullptr;
        m_polygonAccessor = nullptr;
        store();
        m_kind = kind;
        m_squaredRadius = m_radius * m_radius;
        return 0;
    }

    // The corners through the arrays or the accessors; false when one of them
    // cannot be read.
    bool readTriangle(std::int32_t id, PointType* corners) const {
        PolygonT<int, 3> polygon;
        if (m_polygons && m_points) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_polygons->size()) return false;
            polygon = (*m_polygons)[static_cast<std::size_t>(id)];
            for (int k = 0; k < 3; ++k) {
                if (polygon[k] < 0 || static_cast<std::size_t>(polygon[k]) >= m_points->size()) return false;
                corners[k] = point(polygon[k]);
            }
            return true;
        }
        if (!m_polygonAccessor || !m_pointAccessor || !m_polygonAccessor->getPolygon(id, polygon)) return false;
        for (int k = 0; k < 3; ++k)
            if (!m_pointAccessor->getPoint(polygon[k], corners[k])) return false;
        return true;
    }

    const PointType& point(std::int32_t id) const { return (*m_points)[static_cast<std::size_t>(id)]; }

    bool readPoint(std::int32_t id, PointType& p) const {
        if (m_points) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_points->size()) return false;
            p = point(id);
            return true;
        }
        return m_pointAccessor && m_pointAccessor->getPoint(id, p);
    }

    // Squared distance from the centre to the segment (projection clamped).
    T squaredDistanceToSegment(const PointType& a, const PointType& b) const {
        const PointType ab = b - a, ac = m_centre - a;
        const T length = ab.dot(ab);
        T t = length > T(0) ? ac.dot(ab) / length : T(0);
        t = std::clamp(t, T(0), T(1));
        return (a + ab * t).squaredDistance(m_centre);
    }

    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<PolygonT<int, 3>>* m_polygons = nullptr;
    const PolygonAccessorIT<int, 3>* m_polygonAccessor = nullptr;
    const PointAccessorIT<T, N>* m_pointAccessor = nullptr;
    T m_radius = T(0);
    T m_squaredRadius = T(0);
    PointType m_centre;
    std::vector<Hit>* m_hits = nullptr;
    Kind m_kind = Kind::None;
};

} // namespace Numerix
