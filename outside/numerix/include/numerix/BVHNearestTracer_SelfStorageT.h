#pragma once

#include <numerix/AABBT.h>
#include <numerix/BVHPointTracerIT.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>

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
template <typename T, int N>
class BVHNearestTracer_SelfStorageT final : public BVHPointTracerIT<T, N> {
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
        m_accessor = accessor;
        m_points = nullptr;
        restart();
        return 0;
    }
    int setPoints(const std::vector<PointType>* points, std::int32_t) override {
        m_points = points;
        m_accessor = nullptr;
        restart();
        return 0;
    }
    // The box test never answers 2.
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    int traceItems(const std::vector<std::int32_t>& ids) override {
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
