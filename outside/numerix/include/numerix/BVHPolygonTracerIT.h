#pragma once

#include <numerix/BVHTracerIT.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonAccessorIT.h>
#include <numerix/PolygonT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Tracer of trees over polygons of P corners. The tree hands over its source
// through one of the two setters (the forms clear each other) with its seed
// (first item id), then the polygon indices of each leaf and the caller's
// user pointer.
template <typename T, int N, int P>
class BVHPolygonTracerIT : public virtual BVHTracerIT<T, N> {
public:
    virtual int setPolygonAccessor(const PolygonAccessorIT<int, P>* polygons, const PointAccessorIT<T, N>* points,
                                   std::int32_t seed) = 0;
    virtual int setPolygons(const std::vector<PolygonT<int, P>>* polygons, const std::vector<PointT<T, N>>* points,
                            std::int32_t seed) = 0;
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceItems(const std::vector<std::int32_t>& ids, void* userData) = 0;
};

} // namespace Numerix
