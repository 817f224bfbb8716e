#pragma once

#include <numerix/BVHPointTracerIT.h>
#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/EPosInfo.h>
#include <numerix/MathematicalOperator.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Numerix {

// The single nearest item of a traced tree to a query point. The hit's kind
// and ids follow the report mode: 0 kind 5 and no ids; 1 the item (kind 2 for
// a triangle, 0 for a point); 2 where on a triangle the point lies (0 a
// corner with its vertex, 1 a side with its two vertices, 2 inside with the
// triangle). The radius shrinks with every improvement.
template <typename T, int N>
class BVHNearestTracerT : public BVHPointTracerIT<T, N>,
                          public BVHSegmentTracerIT<T, N>,
                          public BVHPolygonTracerIT<T, N, 3> {
public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;
    struct Hit {
        PointType point;
        bool hasExtra = false;
        PointType extra;
        T distance = T(0);
        int kind = 5;
        int id = -1;
        int secondId = -1;
    };

    bool setMaxDistance(T distance) {
        if (!(distance >= T(0))) return false;
        m_maxDistance = distance;
        return true;
    }
    void setDistanceLimit(bool on) { m_limited = on; }
    void setQueryPoint(const PointType& point) { m_query = point; }
    void setResultContainer(std::vector<Hit>* hits) { m_hits = hits; }
    void setReportMode(int mode) { m_mode = mode; }

    int checkBox(const BoxType& box) override { return box.getSquaredDistance(m_query) <= m_squaredRadius ? 1 : 0; }
    int chooseOrder(const BoxType& first, bool, const BoxType& second, bool) override {
        return first.getSquaredDistance(m_query) <= second.getSquaredDistance(m_query) ? 1 : 0;
    }

    int setPointAccessor(const PointAccessorIT<T, N>*) override { return -50; }
    int setPoints(const std::vector<PointType>* points, std::int32_t) override {
        return begin(points, nullptr, nullptr);
    }
    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        return begin(points, segments, nullptr);
    }
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>*, const PointAccessorIT<T, N>*, std::int32_t) override {
        return -50;
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t) override {
        return begin(points, nullptr, polygons);
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    // Points or segments, by the data set the trace began with.
    int traceItems(const std::vector<std::int32_t>& ids) override {
        if (!m_points) return -50;
        for (std::int32_t id : ids) {
            PointType nearest;
            T squared;
            if (m_segments) {
                const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
                T distance = T(0);
                if constexpr (N == 3 && std::is_same_v<T, double>) {
                    const int status = MathematicalOperator::getNearestPntOfLineSegment(
                        point(s.first), point(s.second), m_query, nearest, distance);
                    if (status < 0) return status;
                } else {
                    return -50;
                }
                squared = nearest.squaredDistance(m_query);
            } else {
                nearest = point(id);
                squared = nearest.squaredDistance(m_query);
            }
            if (squared < m_squaredRadius) improve(nearest, squared, m_mode == 0 ? 5 : 0, m_mode == 0 ? -1 : id, -1);
        }
        return 0;
    }

    // Triangles; userData, when given, is a per-triangle vector of extra points.
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override {
        if (!m_points || !m_polygons) return -50;
        const auto* extras = static_cast<const std::vector<PointType>*>(userData);
        if constexpr (N == 3 && std::is_same_v<T, double>) {
            for (std::int32_t id : ids) {
                const PolygonT<int, 3>& t = (*m_polygons)[static_cast<std::size_t>(id)];
                double nearest[3];
                double squared = m_squaredRadius;
                EPosInfo where{};
                int corners[2] = {-1, -1};
                if (MathematicalOperator::updateNearestPointOnTriangle(m_query.data(), point(t[0]).data(),
                                                                       point(t[1]).data(), point(t[2]).data(),
                                                                       nearest, squared, &where, corners) != 0)
                    continue;
                int kind = 5, first = -1, second = -1;
                if (m_mode == 1) {
                    kind = 2;
                    first = id;
                } else if (m_mode == 2) {
                    if (where == ePosCorner) {
                        kind = 0;
                        first = t[corners[0]];
                    } else if (where == ePosEdge) {
                        kind = 1;
                        first = t[corners[0]];
                        second = t[corners[1]];
                    } else if (where == ePosInside) {
                        kind = 2;
                        first = id;
                    } else {
                        return -50;
                    }
                }
                improve(PointType(nearest), squared, kind, first, second);
                if (extras && static_cast<std::size_t>(id) < extras->size()) {
                    m_hits->front().hasExtra = true;
                    m_hits->front().extra = (*extras)[static_cast<std::size_t>(id)];
                }
            }
            return 0;
        } else {
            (void)ids;
            (void)extras;
            return -50;
        }
    }

private:
    int begin(const std::vector<PointType>* points, const std::vector<SegmentIndexPair>* segments,
              const std::vector<PolygonT<int, 3>>* polygons) {
        if (!m_hits) return -50;
        m_points = points;
        m_segments = segments;
        m_polygons = polygons;
        const T radius = m_limited ? m_maxDistance : std::numeric_limits<T>::max();
        m_squaredRadius = m_limited ? radius * radius : std::numeric_limits<T>::max();
        return 0;
    }
    void improve(const PointType& nearest, T squared, int kind, int id, int secondId) {
        m_squaredRadius = squared;
        m_hits->resize(1);
        Hit& h = m_hits->front();
        h = Hit{};
        h.point = nearest;
        h.distance = std::sqrt(squared);
        h.kind = kind;
        h.id = id;
        h.secondId = secondId;
    }
    const PointType& point(std::int32_t i) const { return (*m_points)[static_cast<std::size_t>(i)]; }

    T m_maxDistance = T(0);
    bool m_limited = false;
    PointType m_query;
    std::vector<Hit>* m_hits = nullptr;
    int m_mode = 2;
    T m_squaredRadius = T(0);
    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<PolygonT<int, 3>>* m_polygons = nullptr;
};

} // namespace Numerix
