#pragma once

#include <numerix/BVHAABBTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/ValueMaskerIT.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Numerix {

// Finds the stored 2D segments that pass closer than a distance to a query
// segment (strictly closer), with the parameter on the query (t), on the item
// (s) and the squared distance of their closest approach; crossing segments
// have distance 0. Box items count when they overlap the query segment's own
// box. With end exclusion, hits within the tolerance of either query end are
// left out. Hits are appended in leaf order.
template <typename T>
class BVHIntersectionSegmentTracerT final : public BVHAABBTracerIT<T, 2>, public BVHSegmentTracerIT<T, 2> {
public:
    using PointType = PointT<T, 2>;
    using BoxType = AABBT<T, 2>;
    struct Hit {
        T t;
        T s;
        std::int32_t zero;
        std::int32_t id;
        T squaredDistance;
    };

    void setResultContainer(std::vector<Hit>* hits) { m_hits = hits; }
    void setQuerySegment(const PointType& start, const PointType& end)
    {
        m_start = start;
        m_end = end;
    }
    // The reach r; its square is the bound of accepted hits.
    void setDistance(T distance)
    {
        m_distance = distance;
        m_squaredDistance = distance * distance;
    }
    bool setEndTolerance(T tolerance)
    {
        if (!(tolerance > T(0)))
            return false;
        m_endTolerance = tolerance;
        m_endExclusion = true;
        return true;
    }
    bool setMasker(const ValueMaskerIT<int>* masker)
    {
        if (!masker)
            return false;
        m_masker = masker;
        return true;
    }

    int checkBox(const BoxType& box) override { return m_grownBox.intersects(box) ? 1 : 0; }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointType>* points) override
    {
        if (!m_hits)
            return -50;
        m_segments = segments;
        m_points = points;
        m_boxMode = false;
        updateQueryBox();
        return 0;
    }
    int setBoxes(const std::vector<BoxType>* boxes) override
    {
        if (!m_hits)
            return -50;
        m_boxes = boxes;
        m_boxMode = true;
        updateQueryBox();
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }
    int traceItems(const std::vector<std::int32_t>& ids) override
    {
        if (m_boxMode) {
            for (std::int32_t id : ids) {
                if (masked(id) || !m_boxes || id < 0 || static_cast<std::size_t>(id) >= m_boxes->size())
                    continue;
                if ((*m_boxes)[static_cast<std::size_t>(id)].intersects(m_segmentBox))
                    m_hits->push_back({T(0), T(0), 0, id, T(0)});
            }
            return 0;
        }
        if (!m_segments || !m_points)
            return 0;
        for (std::int32_t id : ids) {
            if (masked(id) || id < 0 || static_cast<std::size_t>(id) >= m_segments->size())
                continue;
            const SegmentIndexPair& seg = (*m_segments)[static_cast<std::size_t>(id)];
            const auto n = static_cast<std::int32_t>(m_points->size());
            if (seg.first < 0 || seg.first >= n || seg.second < 0 || seg.second >= n)
                continue;
            const PointType& a = (*m_points)[static_cast<std::size_t>(seg.first)];
            const PointType& b = (*m_points)[static_cast<std::size_t>(seg.second)];
            BoxType itemBox = BoxType::emptyBox();
            itemBox.add(a);
            itemBox.add(b);
            if (!itemBox.intersects(m_grownBox))
                continue;
            T t = T(0), s = T(0), squared = T(0);
            closestApproach(a, b, t, s, squared);
            if (!(squared < m_squaredDistance))
                continue;
            if (m_endExclusion && (t < m_endTolerance || std::fabs(T(1) - t) < m_endTolerance))
                continue;
            m_hits->push_back({t, s, 0, id, squared});
        }
        return 0;
    }

private:
    void updateQueryBox()
    {
        m_segmentBox = BoxType::emptyBox();
        m_segmentBox.add(m_start);
        m_segmentBox.add(m_end);
        m_grownBox = m_segmentBox;
        PointType lo = m_segmentBox.getMin(), hi = m_segmentBox.getMax();
        for (int i = 0; i < 2; ++i) {
            lo[i] -= m_distance;
            hi[i] += m_distance;
        }
        // A negative reach that would turn the box inside out leaves it as is.
        if (lo[0] <= hi[0] && lo[1] <= hi[1])
            m_grownBox.set(lo, hi);
    }

    // Parameter of the point of segment p-q nearest x, clamped to [0, 1].
    static T clampedProjection(const PointType& p, const PointType& q, const PointType& x)
    {
        const PointType d = q - p;
        const T len2 = d.dot(d);
        if (len2 <= T(0))
            return T(0);
        return std::clamp((x - p).dot(d) / len2, T(0), T(1));
    }

    void closestApproach(const PointType& a, const PointType& b, T& t, T& s, T& squared) const
    {
        const PointType& p0 = m_start;
        const PointType& p1 = m_end;
        const T d = (b[0] - a[0]) * (p1[1] - p0[1]) - (p1[0] - p0[0]) * (b[1] - a[1]);
        if (std::fabs(d) >= T(1e-14)) {
            const T si = ((p0[0] - a[0]) * (p1[1] - p0[1]) - (p0[1] - a[1]) * (p1[0] - p0[0])) / d;
            const T ti = ((p0[0] - a[0]) * (b[1] - a[1]) - (p0[1] - a[1]) * (b[0] - a[0])) / d;
            if (si >= T(0) && si <= T(1) && ti >= T(0) && ti <= T(1)) {
                t = ti;
                s = si;
                squared = T(0);
                return;
            }
        }
        // Ends projected onto the other segment, in a fixed order; a later
        // candidate wins only when strictly nearer.
        bool first = true;
        auto consider = [&](T tc, T sc) {
            const PointType onQuery = p0 + (p1 - p0) * tc, onItem = a + (b - a) * sc;
            const T sq = (onQuery - onItem).dot(onQuery - onItem);
            if (first || sq < squared) {
                first = false;
                t = tc;
                s = sc;
                squared = sq;
            }
        };
        consider(T(0), clampedProjection(a, b, p0));
        consider(T(1), clampedProjection(a, b, p1));
        consider(clampedProjection(p0, p1, a), T(0));
        consider(clampedProjection(p0, p1, b), T(1));
    }

    bool masked(std::int32_t id) const { return m_masker && m_masker->isMasked(id); }

    const std::vector<PointType>* m_points = nullptr;
    const std::vector<SegmentIndexPair>* m_segments = nullptr;
    const std::vector<BoxType>* m_boxes = nullptr;
    PointType m_start, m_end;
    BoxType m_grownBox = BoxType::emptyBox();
    std::vector<Hit>* m_hits = nullptr;
    bool m_endExclusion = false;
    T m_endTolerance = T(0.01);
    T m_distance = T(0.01);
    T m_squaredDistance = T(0.0001);
    const ValueMaskerIT<int>* m_masker = nullptr;
    BoxType m_segmentBox = BoxType::emptyBox();
    bool m_boxMode = false;
};

} // namespace Numerix
