#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <numerix/BVHTracerIT.h>
#include <numerix/PointT.h>

namespace Vectora {

// Query object that a segment tree drives: the tree hands over its point
// and segment arrays, then the segment ids of the leaves it reaches.
class SegmentBVHTracerI : public virtual Numerix::BVHTracerIT<double, 3> {
public:
    using Segment = std::pair<std::int32_t, std::int32_t>;

    virtual int setSegments(const std::vector<Numerix::PointT<double, 3>>* points,
                            const std::vector<Segment>* segments) = 0;
    // Every segment of the leaf is taken (after checkBox answered 2 above it).
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    // Tests the segments of the leaf one by one. Non-zero ends the walk.
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Vectora
