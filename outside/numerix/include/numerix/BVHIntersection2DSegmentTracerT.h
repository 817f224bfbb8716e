#pragma once

#include <numerix/BVHAABBTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/ValueMaskerIT.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Numerix {

// Finds the stored 2D segments that a query segment crosses, with the
// parameter along the query. Parallel segments never count; with end
// exclusion, crossings within the end tolerance of either query end are left
// out. Hits are appended to the caller's container.
template <typename T>
class BVHIntersection2DSegmentTracerT final : public BVHAABBTracerIT<T, 2>, public BVHSegmentTracerIT<T, 2> {
public:
    using PointType = PointT<T, 2>;
    using BoxType = AABBT<T, 2>;
    // (parameter along the query, item id)
    using Hit = std::pair<T, std::int32_t>;

    void setResultContainer(std::vector<Hit>* hits) { m_hits = hits; }
    bool setMasker(const ValueMaskerIT<int>* masker) {
        if (!masker) return false;
        m_masker = masker;
        return true;
    }
    bool setEndTolerance(T tolerance) {
        if (!(tolerance > T(0))) return false;
        m_endTolerance = tolerance;
        m_endExclusion = true;
        return true;
    }
    void setQuerySegment(const PointType& start, const PointType& end) {
        m_start = start;
        m_end = end;
    }

    int checkBox(const BoxType& box) override { return queryBox().intersects(box) ? 1 : 0; }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override {
        if (!m_hits) return -50;
        m_segments = segments;
        m_points = points;
        m_boxMode = false;
        return 0;
    }
    int setBoxes(const std::vector<BoxType>* boxes) override {
        if (!m_hits) return -50;
        m_boxes = boxes;
        m_boxMode = true;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    int traceItems(const std::vector<std::int32_t>& ids) override {
        if (m_boxMode) {
            const BoxType query = queryBox();
            for (std::int32_t id : ids) {
                if (masked(id) || !m_boxes || static_cast<std::size_t>(id) >= m_boxes->size()) continue;
                if ((*m_boxes)[static_cast<std::size_t>(id)].intersects(query)) m_hits->emplace_back(T(0), id);
            }
            return 0;
        }
        const PointType ab = m_end - m_start;
        for (std::int32_t id : ids) {
            if (masked(id)) continue;
            const SegmentIndexPair& s = (*m_segments)[static_cast<std::size_t>(id)];
            const PointType& p = (*m_points)[static_cast<std::size_t>(s.first)];
            const PointType& q = (*m_points)[static_cast<std::size_t>(s.second)];
            const PointType pq = q - p, pa = m_start - p;
            const T d = cross(pq, ab);
            if (std::fabs(d) < T(1e-14)) continue;
            const T t = cross(pa, ab) / d;
            if (t < T(0) || t > T(1)) continue;
            const T u = cross(pa, pq) / d;
            if (u < T(0) || u > T(1)) continue;
            if (m_endExclusion && (u < m_endTolerance || std::fabs(T(1) - u) < m_endTolerance)) continue;
            m_hits->emplace_back(u, id);
        }
        return 0;
    }

private:
    static T cross(const PointType& a, const PointType& b) { return a[0] * b[1] - a[1] * b[0]; }
    bool masked(std::int32_t id) const { return m_masker && m_masker->isMasked(id); }
    BoxType queryBox() const {
        BoxType b = BoxType::emptyBox();
        b.add(m_start);
        b.add(m_end);
        return b;
    }

    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<BoxType>* m_boxes = nullptr;
    PointType m_start, m_end;
    std::vector<Hit>* m_hits = nullptr;
    bool m_endExclusion = false;
    T m_endTolerance = T(0.01);
    const ValueMaskerIT<int>* m_masker = nullptr;
    bool m_boxMode = false;
};

} // namespace Numerix
