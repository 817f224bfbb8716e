#pragma once

#include <numerix/BVHTracerIT.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Tracer of trees over points. The tree hands over its source through one of
// the two setters before the walk (the two forms clear each other), then the
// item ids of each leaf it reaches.
template <typename T, int N>
class BVHPointTracerIT : public virtual BVHTracerIT<T, N> {
public:
    virtual int setPointAccessor(const PointAccessorIT<T, N>* accessor) = 0;
    // The seed is the tree's first item id; tracers may ignore it.
    virtual int setPoints(const std::vector<PointT<T, N>>* points, std::int32_t seed) = 0;
    // Every item of the leaf is taken (after checkBox answered 2 above it).
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    // Tests the items of the leaf one by one. Non-zero ends the walk.
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Numerix
