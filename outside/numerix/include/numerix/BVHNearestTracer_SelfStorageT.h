#pragma once

#include <numerix/AABBT.h>
#include <numerix/BVHPointTracerIT.h>
#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Numerix {

// Where the nearest point lies on its item.
enum NearestPositionKind : int {
    eNearestVertex = 0,
    eNearestEdge = 1,
    eNearestFaceInterior = 2,
    eNearestSegmentStart = 3,
    eNearestSegmentEnd = 4,
    eNearestNotClassified = 5
};

// Nearest-item search that keeps its result inside itself. Made on the
// caller's stack per query (it holds the search state), given a query point,
// then handed to a tree's trace; afterwards the found flag, the nearest point,
// its distance and the item id can be read. Only a strictly nearer item
// replaces the current one, so of equally near items the first reached wins.
// Serves point, segment and triangle trees; the tree's setter tells which.
template <typename T, int N>
class BVHNearestTracer_SelfStorageT final : public BVHPointTracerIT<T, N>,
                                            public BVHSegmentTracerIT<T, N>,
                                            public BVHPolygonTracerIT<T, N, 3> {
public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;

    // A positive distance limit restricts the search to items within it; any
    // other value leaves it unlimited. Mode 0 records only the point, 1 and 2
    // also the item id.
    explicit BVHNearestTracer_SelfStorageT(T distanceLimit = T(-1), int mode = 2)
        : m_limited(distanceLimit > T(0)), m_maxDistance(distanceLimit > T(0) ? distanceLimit : T(0)),
          m_mode(mode) {
        restart();
    }

    void setQueryPoint(const PointType& point) {
        m_query = point;
        restart();
    }
    void setQueryPoint(const T* point) { setQueryPoint(PointType(point)); }
    void setPositionMode(int mode) { m_mode = mode; }

    // Box test: the node may hold an item within the current best distance.
    int checkBox(const BoxType& box) override { return box.getSquaredDistance(m_query) <= m_bestSquared ? 1 : 0; }

    // The nearer box first; the first on ties.
    int chooseOrder(const BoxType& firstBox, bool, const BoxType& secondBox, bool) override {
        return secondBox.getSquaredDistance(m_query) < firstBox.getSquaredDistance(m_query) ? 0 : 1;
    }

    int setPointAccessor(const PointAccessorIT<T, N>* accessor) override {
        clearSources();
        m_accessor = accessor;
        restart();
        return 0;
    }
    int setPoints(const std::vector<PointType>* points, std::int32_t) override {
        clearSources();
        m_points = points;
        restart();
        return 0;
    }
    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        clearSources();
        m_segments = segments;
        m_points = points;
        restart();
        return 0;
    }
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>* polygons, const PointAccessorIT<T, N>* points,
                           std::int32_t) override {
        clearSources();
        m_polygonAccessor = polygons;
        m_accessor = points;
        restart();
        return 0;
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t) override {
        clearSources();
        m_polygons = polygons;
        m_points = points;
        restart();
        return 0;
    }

    // Triangles: the nearest point of each readable triangle.
    int traceItems(const std::vector<std::int32_t>& ids, void*) override {
        PolygonT<int, 3> polygon;
        PointType corners[3];
        for (std::int32_t id : ids) {
            if (!readPolygon(id, polygon)) continue;
            bool readable = true;
            for (int k = 0; k < 3 && readable; ++k) readable = readPoint(polygon[k], corners[k]);
            if (!readable) continue;
            int kind = 0, corner = -1;
            const PointType p = nearestOnTriangle(corners, kind, corner);
            const NearestPositionKind position =
                kind == 0 ? eNearestVertex : (kind == 1 ? eNearestEdge : eNearestFaceInterior);
            offer(p, id, corner >= 0 ? polygon[corner] : -1, position);
        }
        return 0;
    }
    // The box test never answers 2.
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    int traceItems(const std::vector<std::int32_t>& ids) override {
        if (m_segments) {
            for (std::int32_t id : ids) {
                if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size()) continue;
                const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
                PointType a, b;
                if (!readPoint(s.first, a) || !readPoint(s.second, b)) continue;
                const PointType ab = b - a;
                const T length = ab.dot(ab);
                const T t = length > T(0) ? std::clamp((m_query - a).dot(ab) / length, T(0), T(1)) : T(0);
                const NearestPositionKind kind =
                    t <= T(0) ? eNearestSegmentStart : (t >= T(1) ? eNearestSegmentEnd : eNearestEdge);
                offer(a + ab * t, id, -1, kind);
            }
            return 0;
        }
        PointType p;
        for (std::int32_t id : ids) {
            if (!readPoint(id, p)) continue;
            const T d = p.squaredDistance(m_query);
            if (d < m_bestSquared) {
                m_bestSquared = d;
                m_best = std::sqrt(d);
                m_nearest = p;
                m_found = true;
                if (m_mode == 0) {
                    m_kind = eNearestNotClassified;
                    m_id1 = -1;
                } else {
                    m_kind = eNearestVertex;
                    m_id1 = id;
                }
                m_id2 = -1;
            }
        }
        return 0;
    }

    bool isFound() const { return m_found; }
    const PointType& getNearestPoint() const { return m_nearest; }
    T getDistance() const { return m_best; }
    T getSquaredDistance() const { return m_bestSquared; }
    // The nearest item's id; -1 before anything was found or in mode 0.
    std::int32_t getNearestId() const { return m_id1; }
    std::int32_t getSecondId() const { return m_id2; }
    NearestPositionKind getPositionKind() const { return m_kind; }

private:
    void clearSources() {
        m_points = nullptr;
        m_accessor = nullptr;
        m_segments = nullptr;
        m_polygons = nullptr;
        m_polygonAccessor = nullptr;
    }

    bool readPolygon(std::int32_t id, PolygonT<int, 3>& polygon) const {
        if (m_polygons) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_polygons->size()) return false;
            polygon = (*m_polygons)[static_cast<std::size_t>(id)];
            return true;
        }
        return m_polygonAccessor && m_polygonAccessor->getPolygon(id, polygon);
    }

    // A strictly nearer candidate replaces the result.
    void offer(const PointType& p, std::int32_t id, std::int32_t second, NearestPositionKind kind) {
        const T d = p.squaredDistance(m_query);
        if (!(d < m_bestSquared)) return;
        m_bestSquared = d;
        m_best = std::sqrt(d);
        m_nearest = p;
        m_found = true;
        if (m_mode == 0) {
            m_kind = eNearestNotClassified;
            m_id1 = -1;
            m_id2 = -1;
        } else {
            m_kind = kind;
            m_id1 = id;
            m_id2 = second;
        }
    }

    // Nearest point of a triangle to the query by its Voronoi regions; kind 0
    // a corner (its index out), 1 a side, 2 the inside.
    PointType nearestOnTriangle(const PointType* c, int& kind, int& corner) const {
        const PointType& a = c[0];
        const PointType& b = c[1];
        const PointType& cc = c[2];
        const PointType ab = b - a, ac = cc - a, ap = m_query - a;
        corner = -1;
        const T d1 = ab.dot(ap), d2 = ac.dot(ap);
        if (d1 <= T(0) && d2 <= T(0)) return kind = 0, corner = 0, a;
        const PointType bp = m_query - b;
        const T d3 = ab.dot(bp), d4 = ac.dot(bp);
        if (d3 >= T(0) && d4 <= d3) return kind = 0, corner = 1, b;
        const T vc = d1 * d4 - d3 * d2;
        if (vc <= T(0) && d1 >= T(0) && d3 <= T(0)) return kind = 1, a + ab * (d1 / (d1 - d3));
        const PointType cp = m_query - cc;
        const T d5 = ab.dot(cp), d6 = ac.dot(cp);
        if (d6 >= T(0) && d5 <= d6) return kind = 0, corner = 2, cc;
        const T vb = d5 * d2 - d1 * d6;
        if (vb <= T(0) && d2 >= T(0) && d6 <= T(0)) return kind = 1, a + ac * (d2 / (d2 - d6));
        const T va = d3 * d6 - d5 * d4;
        if (va <= T(0) && (d4 - d3) >= T(0) && (d5 - d6) >= T(0))
            return kind = 1, b + (cc - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        const T sum = va + vb + vc;
        if (!(sum != T(0))) return kind = 0, corner = 0, a;
        kind = 2;
        return a + ab * (vb / sum) + ac * (vc / sum);
    }

    bool readPoint(std::int32_t id, PointType& p) const {
        if (m_points) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_points->size()) return false;
            p = (*m_points)[static_cast<std::size_t>(id)];
            return true;
        }
        return m_accessor && m_accessor->getPoint(id, p);
    }

    void restart() {
        m_found = false;
        m_best = m_limited ? m_maxDistance : std::numeric_limits<T>::max();
        m_bestSquared = m_limited ? m_maxDistance * m_maxDistance : std::numeric_limits<T>::max();
        m_kind = eNearestNotClassified;
        m_id1 = -1;
        m_id2 = -1;
    }

    const std::vector<PointType>* m_points = nullptr;
    const PointAccessorIT<T, N>* m_accessor = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<PolygonT<int, 3>>* m_polygons = nullptr;
    const PolygonAccessorIT<int, 3>* m_polygonAccessor = nullptr;
    PointType m_query;
    bool m_limited;
    T m_maxDistance;
    T m_best = T(0);
    T m_bestSquared = T(0);
    bool m_found = false;
    PointType m_nearest;
    NearestPositionKind m_kind = eNearestNotClassified;
    std::int32_t m_id1 = -1;
    std::int32_t m_id2 = -1;
    int m_mode;
};

} // namespace Numerix
