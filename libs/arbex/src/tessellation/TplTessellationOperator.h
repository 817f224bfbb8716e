#pragma once

#include "tessellation/TplEdgeGraphS.h"

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

#include <cstdint>
#include <vector>

namespace Vectora {
class GeoCurveFunctionI;
}

namespace Arbex {

// Meshing primitives of the capping faces, in the parameter plane: curve
// parameters evenly spaced along the length, scan-line grids laid into a
// planar edge graph, and the cells of such a graph cut into triangles.
// Exported for the library's tests only; no public header declares it.
class ARBEX_EXPORT TplTessellationOperator {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Triangle = Numerix::PolygonT<int, 3>;
    using Box2 = Numerix::AABBT<double, 2>;

    // Parameters of the range start..end (range[0], range[1]) spaced evenly
    // along the curve at about the pitch, at least three, found on a
    // polyline within the chord tolerance; reversed for a non-zero reverse
    // flag. 0, or 4 when the refinement stopped at its pass or point limit.
    // -3 for a null range, a pitch that is not positive or a pitch giving
    // more than 10,000,000 points; a failed evaluation gives its converted
    // status; the output then stays empty.
    static ETplReturn tessellateCurve(const Vectora::GeoCurveFunctionI& curve, const double* range, int reverse,
                                      int unused, double tolerance, double pitch, std::vector<double>& parameters);

    // Cuts the graph into cells by turning leftmost and appends the
    // triangles of each cell; duplicate parallel edges are dropped first.
    // The boxes and group flags are not read. Consumes the graph and may
    // move y values by less than 1e-8. -50 when a walk reaches a point with
    // no edge leading on or a point outside the list.
    static ETplReturn triangulate(TplEdgeGraphS& graph, const std::vector<Box2>& boxes,
                                  const std::vector<bool>& groupFlags, std::vector<Point2>& points,
                                  std::vector<Triangle>& triangles);

    // Tolerant form: backs out of dead ends and cuts off lobes where a walk
    // touches itself. 0, or -50 when a walk reaches a point outside the list.
    static ETplReturn triangulate(TplEdgeGraphS& graph, std::vector<Point2>& points,
                                  std::vector<Triangle>& triangles);

    // Lays vertical scan lines x = xs[i] with grid points at the ascending
    // ys inside the region left of the graph's one-way boundary, connects
    // them to the boundary and splits the boundary at new crossing points.
    // 0; -1 when more than 100,000 points were added; -3 for a graph without
    // edges, lists of different lengths or an edge point outside the list;
    // -50 for an empty point list or a failed trace.
    static ETplReturn insertGraphEdges(const std::vector<double>& xs, const std::vector<double>& ys,
                                       TplEdgeGraphS& graph, std::vector<Point2>& points,
                                       std::vector<bool>& groupFlags);

private:
    friend struct TplTessellationOperatorAccess;
    // The edge leaving point v (reached by edge e) that turns farthest left;
    // false (edge -1) when none may be walked.
    static bool selectLeftmostEdge(const TplEdgeGraphS& graph, const std::vector<Point2>& points,
                                   const std::vector<std::vector<std::int32_t>>& adjacency, std::int32_t v,
                                   std::int32_t e, std::int32_t& edge);
};

} // namespace Arbex
