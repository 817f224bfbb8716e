#pragma once

#include <numerix/BVHTracerIT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace Numerix {

// A segment: the indices of its two end points.
using SegmentIndexPair = std::pair<std::int32_t, std::int32_t>;

// Tracer of trees over segments. The tree hands over its segments and their
// points before the walk, then the segment indices of each leaf it reaches.
template <typename T, int N>
class BVHSegmentTracerIT : public virtual BVHTracerIT<T, N> {
public:
    virtual int setSegments(const std::vector<SegmentIndexPair>* segments, const std::vector<PointT<T, N>>* points) = 0;
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Numerix
