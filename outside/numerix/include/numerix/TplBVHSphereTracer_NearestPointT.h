#pragma once

#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Numerix {

// One item within the search sphere: its point nearest to the centre.
template <typename T, int N>
struct SphereNearestHitT {
    PointT<T, N> point;
    T squaredDistance = T(0);
    std::int32_t item = -1;
};

// Collects every segment or triangle of a traced tree that comes within the
// radius of the centre, with its nearest point. Hits are appended to the
// caller's vector; the caller clears it between queries.
template <typename T, int N>
class TplBVHSphereTracer_NearestPointT : public BVHPolygonTracerIT<T, N, 3>, public BVHSegmentTracerIT<T, N> {
public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;
    using Hit = SphereNearestHitT<T, N>;

    TplBVHSphereTracer_NearestPointT() = default;
    ~TplBVHSphereTracer_NearestPointT() override = default;

    bool setRadius(T radius) {
        if (!(radius >= T(0))) return false;
        m_radius = radius;
        return true;
    }
    T getRadius() const { return m_radius; }
    void setCentre(const PointType& centre) { m_centre = centre; }
    void setOutput(std::vector<Hit>* output) { m_output = output; }

    int checkBox(const BoxType& box) override { return box.getSquaredDistance(m_centre) <= m_squaredRadius ? 1 : 0; }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    // Accessor sources are not supported.
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>*, const PointAccessorIT<T, N>*, std::int32_t) override {
        return -101;
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t) override {
        if (!m_output) return -4;
        m_polygons = polygons;
        m_segments = nullptr;
        m_points = points;
        m_squaredRadius = m_radius * m_radius;
        return 0;
    }
    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        if (!m_output) return -4;
        m_segments = segments;
        m_polygons = nullptr;
        m_points = points;
        m_squaredRadius = m_radius * m_radius;
        return 0;
    }

    // Segment leaves (both entries behave alike).
    int traceAll(const std::vector<std::int32_t>& ids) override {
        return m_polygons ? traceItems(ids, nullptr) : traceItems(ids);
    }
    int traceItems(const std::vector<std::int32_t>& ids) override {
        if (!m_segments || !m_points) return -50;
        for (std::int32_t id : ids) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size()) return -50;
            const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
            if (!validPoint(s.first) || !validPoint(s.second)) return -50;
            const PointType& a = point(s.first);
            const PointType& b = point(s.second);
            const PointType ab = b - a;
            const T length = ab.dot(ab);
            T f = length > T(0) ? (m_centre - a).dot(ab) / length : T(0);
            f = std::clamp(f, T(0), T(1));
            const PointType nearest = a + ab * f;
            const T squared = nearest.squaredDistance(m_centre);
            if (squared <= m_squaredRadius) m_output->push_back(Hit{nearest, squared, id});
        }
        return 0;
    }

    // Triangle leaves; userData, when given, is a vector of per-triangle
    // normal hints indexed by item (an item past its end is an error).
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override {
        if (!m_polygons || !m_points) return -50;
        const auto* hints = static_cast<const std::vector<PointType>*>(userData);
        for (std::int32_t id : ids) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_polygons->size()) return -50;
            if (hints && static_cast<std::size_t>(id) >= hints->size()) return -50;
            const PolygonT<int, 3>& t = (*m_polygons)[static_cast<std::size_t>(id)];
            if (!validPoint(t[0]) || !validPoint(t[1]) || !validPoint(t[2])) return -50;
            if constexpr (std::is_same_v<T, double> && N == 3) {
                double limit = m_squaredRadius;
                double nearest[3];
                if (MathematicalOperator::updateNearestPointOnTriangle(
                        m_centre.data(), point(t[0]).data(), point(t[1]).data(), point(t[2]).data(), nearest, limit,
                        nullptr, nullptr, hints ? (*hints)[static_cast<std::size_t>(id)].data() : nullptr) == 0)
                    m_output->push_back(Hit{PointType(nearest), limit, id});
            } else {
                return -101;
            }
        }
        return 0;
    }

private:
    bool validPoint(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < m_points->size(); }
    const PointType& point(std::int32_t id) const { return (*m_points)[static_cast<std::size_t>(id)]; }

    T m_radius = T(0);
    T m_squaredRadius = T(0);
    PointType m_centre;
    std::vector<Hit>* m_output = nullptr;
    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<PolygonT<int, 3>>* m_polygons = nullptr;
};

} // namespace Numerix
