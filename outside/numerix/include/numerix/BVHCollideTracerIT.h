#pragma once

#include <numerix/AABBT.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonAccessorIT.h>
#include <numerix/PolygonT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Tracer of a search over two trees at once.
template <typename T, int N>
class BVHCollideTracerIT {
public:
    virtual ~BVHCollideTracerIT() = default;
    // Whether the two nodes may hold a pair of interest.
    virtual bool isBoxOverlapped(const AABBT<T, N>& first, const AABBT<T, N>& second) = 0;
    // Of two inner nodes, true descends the first, false the second.
    virtual bool isFirstBoxLarger(const AABBT<T, N>& first, const AABBT<T, N>& second) = 0;
};

// Two-tree tracer over polygon trees: the sources of both trees, then the
// item lists of every pair of leaves that the search reaches.
template <typename T, int N, int P>
class BVHCollidePolygonTracerIT : public virtual BVHCollideTracerIT<T, N> {
public:
    virtual int setPolyHedrons(const PolygonAccessorIT<int, P>* firstPolygons, const PointAccessorIT<T, N>* firstPoints,
                               const PolygonAccessorIT<int, P>* secondPolygons,
                               const PointAccessorIT<T, N>* secondPoints) = 0;
    virtual int setArrays(const std::vector<PolygonT<int, P>>* firstPolygons,
                          const std::vector<PointT<T, N>>* firstPoints,
                          const std::vector<PolygonT<int, P>>* secondPolygons,
                          const std::vector<PointT<T, N>>* secondPoints) = 0;
    // A non-zero result stops the search and is its result.
    virtual int collideLeaves(const AABBT<T, N>& firstBox, const std::vector<std::int32_t>& firstIds,
                              const AABBT<T, N>& secondBox, const std::vector<std::int32_t>& secondIds) = 0;
};

} // namespace Numerix
