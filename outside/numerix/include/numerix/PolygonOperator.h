#pragma once

#include <numerix/EMathReturn.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>
#include <numerix/ValueExchangerIT.h>

#include <vector>

namespace Numerix {

// Maps a point index of a polygon to the index written into an output
// triangle (for callers whose triangles refer to another point list).
class NUMERIX_EXPORT IndexExchangerI {
public:
    virtual ~IndexExchangerI();
    virtual int exchange(int pointIndex) const = 0;
};

// Closed-form routines on polygons given as index loops over point arrays.
class NUMERIX_EXPORT PolygonOperator {
public:
    using Point2 = PointT<double, 2>;

    // Appends the triangles of one simple closed loop of point indices (either
    // orientation; the triangles keep the loop's orientation). Corners whose
    // turn lies within the tolerance (a height, in point units) count as
    // straight and are cut off last. Loops of fewer than three points, index
    // out of range or a non-positive tolerance: eMathInvalidArgument; a loop of
    // no area or one no ear can be cut from: eMathDegenerate, nothing appended.
    static EMathReturn triangulatePolygon(const std::vector<Point2>& points, const std::vector<int>& polygon,
                                          std::vector<PolygonT<int, 3>>& triangles, double tolerance,
                                          const IndexExchangerI* exchanger);

    // Appends the triangles of polygons[0] minus the holes polygons[1..]
    // (each a simple closed index loop, in either orientation; holes inside
    // the outer loop and apart from each other). The triangles keep the outer
    // loop's orientation and use only the loops' points. Every written index
    // passes through the exchanger when one is given. An empty list, a loop
    // of fewer than three points, an index out of range or a non-positive
    // tolerance: eMathInvalidArgument; a loop of no area, a hole that cannot
    // be joined to the outer loop or a region no ear can be cut from:
    // eMathDegenerate, nothing appended.
    static EMathReturn triangulatePolygon(const std::vector<Point2>& points,
                                          const std::vector<std::vector<int>>& polygons,
                                          std::vector<PolygonT<int, 3>>& triangles, double tolerance,
                                          const ValueExchangerIT<int>* exchanger);
};

} // namespace Numerix
