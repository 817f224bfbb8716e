#pragma once

#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Numerix {

// One item near the line: its point nearest to the line.
template <typename T, int N>
struct CylinderCandidateT {
    PointT<T, N> point;
    T squaredDistance = T(0);
    std::int32_t item = -1;
    int segment = 0; // 0 a triangle, 1 a segment
};

// Items of a traced tree within a radius of an infinite line (collect-all
// mode), or the nearest item to the line (nearest mode: the nearest one, and
// once one lies within the radius every further one within it).
template <typename T, int N>
class TplBVHCylinderTracer_IntersectionPointT : public BVHPolygonTracerIT<T, N, 3>,
                                                public BVHSegmentTracerIT<T, N> {
    static_assert(N == 3, "a line in space");

public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;
    using Candidate = CylinderCandidateT<T, N>;
    enum Mode { eCollectAll = 0, eNearest = 1 };

    void setLine(const PointType& origin, const PointType& direction) {
        m_origin = origin;
        m_direction = direction;
    }
    bool setRadius(T radius) {
        if (!(radius >= T(0))) return false;
        m_radius = radius;
        m_squaredRadius = radius * radius;
        return true;
    }
    void setMaxDistance(T distance) { m_maxDistance = distance; }
    void setMode(int mode) { m_mode = mode; }
    void setCandidates(std::vector<Candidate>* candidates) { m_candidates = candidates; }

    int checkBox(const BoxType& box) override {
        if (lineMeetsBox(box)) return 1;
        return boxEdgeWithin(box, m_acceptance) ? 1 : 0;
    }
    int chooseOrder(const BoxType& first, bool, const BoxType& second, bool) override {
        if (m_mode != eNearest) return 0;
        return boxDistance(first) <= boxDistance(second) ? 1 : 0;
    }

    int setPolygonAccessor(const PolygonAccessorIT<int, 3>*, const PointAccessorIT<T, N>*, std::int32_t) override {
        return -101;
    }
    int setPolygons(const std::vector<PolygonT<int, 3>>* polygons, const std::vector<PointType>* points,
                    std::int32_t seed) override {
        m_polygons = polygons;
        m_segments = nullptr;
        m_points = points;
        return prepare(seed);
    }
    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        m_segments = segments;
        m_polygons = nullptr;
        m_points = points;
        return prepare(segments && !segments->empty() ? 0 : -1);
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override {
        if (!m_polygons || !m_points || !m_candidates) return -50;
        for (std::int32_t id : ids) test(id, false);
        return 0;
    }
    int traceItems(const std::vector<std::int32_t>& ids) override {
        if (!m_segments || !m_points || !m_candidates) return -50;
        for (std::int32_t id : ids) test(id, true);
        return 0;
    }

    // The point of the triangle nearest to the line and its squared distance
    // (0 where the line passes through the triangle).
    static T nearestOnTriangle(const PointType& origin, const PointType& direction, const PointType& a,
                               const PointType& b, const PointType& c, PointType& nearest) {
        const PointType n = (b - a).cross(c - a);
        const T dn = direction.dot(n);
        if (std::abs(dn) > T(1e-14) * std::sqrt(n.dot(n)) * std::sqrt(direction.dot(direction))) {
            const T s = (a - origin).dot(n) / dn;
            const PointType p = origin + direction * s;
            // Inside test by the signs of the sub-triangle normals.
            const T w0 = (b - p).cross(c - p).dot(n), w1 = (c - p).cross(a - p).dot(n),
                    w2 = (a - p).cross(b - p).dot(n);
            if (w0 >= T(0) && w1 >= T(0) && w2 >= T(0)) {
                nearest = p;
                return T(0);
            }
        }
        T best = std::numeric_limits<T>::max();
        const PointType corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            PointType onLine, onSegment;
            const T squared = nearestOnSegment(origin, direction, corners[k], corners[(k + 1) % 3], onLine, onSegment);
            if (squared < best) {
                best = squared;
                nearest = onSegment;
            }
        }
        return best;
    }

    static T nearestOnSegment(const PointType& origin, const PointType& direction, const PointType& a,
                              const PointType& b, PointType& onLine, PointType& onSegment) {
        T distance = T(0);
        if (MathematicalOperator::getNearestPntOfLineAndLineSegment(origin, direction, a, b, onLine, onSegment,
                                                                    distance) != 0) {
            // A degenerate direction: the segment's start.
            onSegment = a;
            onLine = origin;
        }
        return onLine.squaredDistance(onSegment);
    }

private:
    int prepare(std::int32_t seed) {
        if (!m_candidates) return -4;
        m_candidates->clear();
        if (m_mode != eNearest) {
            m_acceptance = m_squaredRadius;
            return 0;
        }
        const T limit = std::numeric_limits<T>::max();
        m_acceptance = m_maxDistance < limit ? m_maxDistance * m_maxDistance : limit;
        if (seed >= 0) test(seed, m_segments != nullptr);
        return 0;
    }

    void test(std::int32_t id, bool segment) {
        PointType nearest;
        T squared;
        if (segment) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size()) return;
            const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
            PointType onLine;
            squared = nearestOnSegment(m_origin, m_direction, point(s.first), point(s.second), onLine, nearest);
        } else {
            if (id < 0 || static_cast<std::size_t>(id) >= m_polygons->size()) return;
            const PolygonT<int, 3>& t = (*m_polygons)[static_cast<std::size_t>(id)];
            squared = nearestOnTriangle(m_origin, m_direction, point(t[0]), point(t[1]), point(t[2]), nearest);
        }
        if (!(squared < m_acceptance) && !(m_mode != eNearest && squared <= m_acceptance)) return;
        const Candidate c{nearest, squared, id, segment ? 1 : 0};
        if (m_mode != eNearest) {
            m_candidates->push_back(c);
            return;
        }
        for (const Candidate& have : *m_candidates)
            if (have.item == id && have.segment == c.segment) return;
        if (m_candidates->size() == 1 && m_candidates->front().squaredDistance > m_squaredRadius)
            m_candidates->front() = c;
        else
            m_candidates->push_back(c);
        m_acceptance = std::max(m_squaredRadius, squared);
    }

    const PointType& point(std::int32_t i) const { return (*m_points)[static_cast<std::size_t>(i)]; }

    bool lineMeetsBox(const BoxType& box) const {
        T lo = -std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::max();
        for (int k = 0; k < N; ++k) {
            if (std::abs(m_direction[k]) < T(1e-14)) {
                if (m_origin[k] < box.getMin()[k] || m_origin[k] > box.getMax()[k]) return false;
                continue;
            }
            const T inv = T(1) / m_direction[k];
            T t0 = (box.getMin()[k] - m_origin[k]) * inv, t1 = (box.getMax()[k] - m_origin[k]) * inv;
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            if (lo > hi) return false;
        }
        return true;
    }

    // Least squared distance from the line to the box's 12 edges.
    T boxEdgeDistance(const BoxType& box) const {
        const PointType& lo = box.getMin();
        const PointType& hi = box.getMax();
        T best = std::numeric_limits<T>::max();
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int i = 0; i < 4; ++i) {
                PointType a, b;
                a[axis] = lo[axis];
                b[axis] = hi[axis];
                a[u] = b[u] = (i & 1) ? hi[u] : lo[u];
                a[v] = b[v] = (i & 2) ? hi[v] : lo[v];
                PointType onLine, onSegment;
                best = std::min(best, nearestOnSegment(m_origin, m_direction, a, b, onLine, onSegment));
            }
        }
        return best;
    }
    bool boxEdgeWithin(const BoxType& box, T acceptance) const { return boxEdgeDistance(box) < acceptance; }
    T boxDistance(const BoxType& box) const { return lineMeetsBox(box) ? T(0) : boxEdgeDistance(box); }

    PointType m_origin;
    PointType m_direction = PointType(T(0), T(0), T(1));
    T m_radius = T(0);
    T m_squaredRadius = T(0);
    T m_maxDistance = std::numeric_limits<T>::max();
    int m_mode = eCollectAll;
    T m_acceptance = T(0);
    std::vector<Candidate>* m_candidates = nullptr;
    const std::vector<PolygonT<int, 3>>* m_polygons = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<PointType>* m_points = nullptr;
};

} // namespace Numerix
