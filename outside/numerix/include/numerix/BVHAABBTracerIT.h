#pragma once

#include <numerix/AABBT.h>
#include <numerix/BVHTracerIT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Tracer whose items are boxes, given as one box per item index.
template <typename T, int N>
class BVHAABBTracerIT : public virtual BVHTracerIT<T, N> {
public:
    virtual int setBoxes(const std::vector<AABBT<T, N>>* boxes) = 0;
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Numerix
