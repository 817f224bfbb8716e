#pragma once

#include <numerix/AABBT.h>
#include <numerix/BVHPointTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Numerix {

// Nearest item to an infinite line (a point and a direction), keeping its
// result inside itself. Serves point and segment trees in 3D. Only a strictly
// nearer item replaces the current one; items farther than the distance limit
// given at construction are never taken.
template <typename T>
class BVHLineNearestTracer_SelfStorageT final : public BVHPointTracerIT<T, 3>, public BVHSegmentTracerIT<T, 3> {
public:
    using PointType = PointT<T, 3>;
    using BoxType = AABBT<T, 3>;

    // Throws std::invalid_argument for a limit that is not positive.
    explicit BVHLineNearestTracer_SelfStorageT(T distanceLimit)
        : m_limitSquared(distanceLimit * distanceLimit), m_bestSquared(m_limitSquared) {
        if (!(distanceLimit > T(0))) throw std::invalid_argument("line tracer needs a positive distance limit");
    }

    void setQueryLine(const PointType& point, const PointType& direction) {
        m_point = point;
        m_direction = direction;
        restart();
    }

    // Visits a box the line passes through or comes nearer to than the best.
    int checkBox(const BoxType& box) override { return squaredDistanceToBox(box) < m_bestSquared ? 1 : 0; }
    int chooseOrder(const BoxType& firstBox, bool, const BoxType& secondBox, bool) override {
        return squaredDistanceToBox(secondBox) < squaredDistanceToBox(firstBox) ? 0 : 1;
    }

    int setPointAccessor(const PointAccessorIT<T, 3>* accessor) override {
        m_accessor = accessor;
        m_points = nullptr;
        m_segments = nullptr;
        return 0;
    }
    int setPoints(const std::vector<PointType>* points, std::int32_t) override {
        m_accessor = nullptr;
        m_points = points;
        m_segments = nullptr;
        return 0;
    }
    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        m_accessor = nullptr;
        m_points = points;
        m_segments = segments;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>& ids) override { return traceItems(ids); }
    int traceItems(const std::vector<std::int32_t>& ids) override {
        for (std::int32_t id : ids) {
            if (m_segments) testSegment(id);
            else testPoint(id);
        }
        return 0;
    }

    bool isFound() const { return m_found; }
    const PointType& getNearestPoint() const { return m_nearest; }
    T getDistance() const { return m_distance; }
    // The nearest item's id; -1 before anything was found.
    std::int32_t getNearestId() const { return m_id; }

private:
    void restart() {
        m_found = false;
        m_bestSquared = m_limitSquared;
        m_distance = std::numeric_limits<T>::max();
        m_id = -1;
    }

    bool readPoint(std::int32_t id, PointType& p) const {
        if (m_accessor) return m_accessor->getPoint(id, p);
        if (!m_points || id < 0 || static_cast<std::size_t>(id) >= m_points->size()) return false;
        p = (*m_points)[static_cast<std::size_t>(id)];
        return true;
    }

    void take(T squared, const PointType& nearest, std::int32_t id) {
        m_found = true;
        m_bestSquared = squared;
        m_distance = std::sqrt(squared);
        m_nearest = nearest;
        m_id = id;
    }

    void testSegment(std::int32_t id) {
        if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size()) return;
        const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
        PointType a, b, onLine, onSegment;
        if (!readPoint(s.first, a) || !readPoint(s.second, b)) return;
        double distance = 0.0;
        if (MathematicalOperator::getNearestPntOfLineAndLineSegment(m_point, m_direction, a, b, onLine, onSegment,
                                                                    distance) != eMathSuccess)
            return;
        const T squared = (onLine - onSegment).squaredLength();
        if (squared < m_bestSquared) take(squared, onSegment, id);
    }

    void testPoint(std::int32_t id) {
        PointType p, foot;
        if (!readPoint(id, p)) return;
        if (MathematicalOperator::getNearestPntOfLine(m_point, m_direction, p, foot) != eMathSuccess)
            return;
        const T squared = (p - foot).squaredLength();
        if (squared < m_bestSquared) take(squared, p, id);
    }

    // 0 when the line passes through the box, else the smallest squared
    // distance between the line and the box's twelve edges.
    T squaredDistanceToBox(const BoxType& box) const {
        const PointType& lo = box.getMin();
        const PointType& hi = box.getMax();
        T tMin = -std::numeric_limits<T>::max(), tMax = std::numeric_limits<T>::max();
        bool through = true;
        for (int k = 0; k < 3 && through; ++k) {
            if (std::abs(m_direction[k]) < T(1e-14)) {
                through = m_point[k] >= lo[k] && m_point[k] <= hi[k];
                continue;
            }
            T t1 = (lo[k] - m_point[k]) / m_direction[k], t2 = (hi[k] - m_point[k]) / m_direction[k];
            if (t1 > t2) std::swap(t1, t2);
            tMin = std::max(tMin, t1);
            tMax = std::min(tMax, t2);
            through = tMin <= tMax;
        }
        if (through) return T(0);
        T best = std::numeric_limits<T>::max();
        for (int axis = 0; axis < 3; ++axis) {
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            for (int corner = 0; corner < 4; ++corner) {
                PointType s, e;
                s[axis] = lo[axis];
                e[axis] = hi[axis];
                s[a] = e[a] = (corner & 1) ? hi[a] : lo[a];
                s[b] = e[b] = (corner & 2) ? hi[b] : lo[b];
                PointType onLine, onSegment;
                double distance = 0.0;
                if (MathematicalOperator::getNearestPntOfLineAndLineSegment(m_point, m_direction, s, e, onLine,
                                                                            onSegment, distance) == eMathSuccess)
                    best = std::min(best, (onLine - onSegment).squaredLength());
            }
        }
        return best;
    }

    PointType m_point, m_direction, m_nearest;
    T m_limitSquared;
    T m_bestSquared;
    T m_distance = std::numeric_limits<T>::max();
    std::int32_t m_id = -1;
    bool m_found = false;
    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const PointAccessorIT<T, 3>* m_accessor = nullptr;
};

} // namespace Numerix
