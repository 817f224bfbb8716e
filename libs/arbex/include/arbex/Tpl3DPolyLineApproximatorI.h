#pragma once

#include <cstdint>
#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>

namespace Facetta {
class PolyLineI;
}
namespace Vectora {
class GeoSurfaceFunctionI;
}

namespace Arbex {

class TplBoundaryI;
class TplEdgeI;
class TplFaceI;

// Turns curves in a surface's parameter plane (a uv segment, a uv polyline,
// a uv edge, a face's boundary loop) into 3D polylines on the surface,
// refining until every segment's midpoint on the surface lies within the
// tolerance (default 0.01) of its chord midpoint, at most the maximum passes
// (default 100). uv outputs hold (u, v, 0) and are optional (null).
// Statuses: 0; 4 refinement stopped at 1,000,000 points; -3 wrong dimension
// of an input curve or polyline or of an output polyline; -50 too few
// polyline points, failed evaluation, unreadable range or sense, failed
// append; -103 edge without curve function, face without surface function;
// a failed edge listing of a loop is passed up.
class ARBEX_EXPORT Tpl3DPolyLineApproximatorI {
public:
    virtual ~Tpl3DPolyLineApproximatorI();

    // False for 0.
    virtual bool setMaximumPasses(std::uint64_t passes) = 0;
    // False for values <= 0.
    virtual bool setTolerance(double tolerance) = 0;

    virtual int approximateUVSegment(const Numerix::PointT<double, 2>& start, const Numerix::PointT<double, 2>& end,
                                     const Vectora::GeoSurfaceFunctionI& surface,
                                     std::vector<Numerix::PointT<double, 3>>& points,
                                     std::vector<Numerix::PointT<double, 3>>* uvPoints) const = 0;
    // The loop's uv edges on the face edge by edge, a shared vertex once;
    // with followSense an edge runs backward where its direction in the loop
    // differs from its own sense.
    virtual int approximateBoundary(const TplBoundaryI& boundary, const TplFaceI& face,
                                    std::vector<Numerix::PointT<double, 3>>& points,
                                    std::vector<Numerix::PointT<double, 3>>* uvPoints, bool followSense) const = 0;
    virtual int approximateEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface,
                                std::vector<Numerix::PointT<double, 3>>& points,
                                std::vector<Numerix::PointT<double, 3>>* uvPoints, bool followSense) const = 0;
    // Polyline outputs are emptied first; a closed curve closes them.
    virtual int approximateEdge(const TplEdgeI& edge, const Vectora::GeoSurfaceFunctionI& surface,
                                Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline,
                                bool followSense) const = 0;
    virtual int approximatePolyLine(const Facetta::PolyLineI& uvInput, const Vectora::GeoSurfaceFunctionI& surface,
                                    std::vector<Numerix::PointT<double, 3>>& points,
                                    std::vector<Numerix::PointT<double, 3>>* uvPoints) const = 0;
    virtual int approximatePolyLine(const Facetta::PolyLineI& uvInput, const Vectora::GeoSurfaceFunctionI& surface,
                                    Facetta::PolyLineI& polyline, Facetta::PolyLineI* uvPolyline) const = 0;

    // Null when allocation fails.
    static Tpl3DPolyLineApproximatorI* create3DPolyLineApproximator();
};

} // namespace Arbex
