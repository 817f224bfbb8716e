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
    virtual bool checkBoxPair(const AABBT<T, N>& first, const AABBT<T, N>& second) = 0;
    // true: split the first node; false: split the second. The flags tell
    // whether each node is inner.
    virtual bool chooseSide(const AABBT<T, N>& first, bool firstInner, const AABBT<T, N>& second,
                            bool secondInner) = 0;
};

// Two-tree tracer over polygon trees: the sources of both trees, then the
// item lists of every pair of leaves that the search reaches.
template <typename T, int N, int P>
class BVHCollidePolygonTracerIT : public BVHCollideTracerIT<T, N> {
public:
    virtual int setPolygonAccessorPair(const PolygonAccessorIT<int, P>* firstPolygons,
                                       const PointAccessorIT<T, N>* firstPoints,
                                       const PolygonAccessorIT<int, P>* secondPolygons,
                                       const PointAccessorIT<T, N>* secondPoints) = 0;
    virtual int setPolygonPair(const std::vector<PolygonT<int, P>>* firstPolygons,
                               const std::vector<PointT<T, N>>* firstPoints,
                               const std::vector<PolygonT<int, P>>* secondPolygons,
                               const std::vector<PointT<T, N>>* secondPoints) = 0;
    virtual int tracePairs(const AABBT<T, N>& firstBox, const std::vector<std::int32_t>& firstIds,
                           const AABBT<T, N>& secondBox, const std::vector<std::int32_t>& secondIds) = 0;
};

} // namespace Numerix
