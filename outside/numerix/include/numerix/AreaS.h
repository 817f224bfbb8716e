#pragma once

#include <numerix/AABBT.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>

#include <vector>

namespace Numerix {

// A planar area bounded by closed polygons. The boundary is a sequence of
// segment records, each with its own box, its start point and its vector to
// the end point; every polygon closes from its last point back to its first.
// A hole is a further polygon running the other way round.
struct NUMERIX_EXPORT AreaS {
    struct SegmentS {
        AABBT<double, 2> box;
        PointT<double, 2> start;
        PointT<double, 2> vector; // end = start + vector
    };

    AABBT<double, 2> m_box;          // bounding box of all segments
    std::vector<SegmentS> m_segments;

    // Replaces the boundary by the closed polygon through the points; false
    // (area unchanged) for fewer than two points.
    bool setArea(const std::vector<PointT<double, 2>>& points);
    // Adds another closed polygon (for instance a hole, in reverse order);
    // false (area unchanged) for fewer than two points.
    bool addArea(const std::vector<PointT<double, 2>>& points);
    void clear();

    bool isEmpty() const { return m_segments.empty(); }
    const AABBT<double, 2>& getBox() const { return m_box; }
    const std::vector<SegmentS>& getSegments() const { return m_segments; }

    // False outside the bounding box or without boundary; otherwise true when
    // the winding number of the boundary around the point is not zero. A
    // segment's lower end counts, its upper end does not; no tolerance.
    bool contains(const PointT<double, 2>& point) const;
    bool contains(const double* point) const;
};

} // namespace Numerix
