#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {
class PolyHedronI;
} // namespace Facetta

namespace TrivanApi {

// Cuts a mesh with the strip that a drawn segment sweeps along the view and
// joins the cut pieces into polylines on the surface, each starting at its
// end nearer the drawn start, nearest first. Made by
// TvInputToolFactory::createPolyLineSelecet; the mesh is not owned.
class TRIVANAPI_EXPORT TvPolyLineSelectI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~TvPolyLineSelectI() = default;
    virtual void setPolyHedron(Facetta::PolyHedronI* mesh) = 0;
    // Length scale of the joining tolerances.
    virtual void setWidth(double width) = 0;
    // The direction is used as given (callers pass a unit vector). -1, and
    // nothing changed, when start and end coincide.
    virtual TvApiReturn setLine(const Point3& start, const Point3& end, const Point3& third,
                                const Point3& direction) = 0;
    // Always -100.
    virtual TvApiReturn unsupported() = 0;
    // 0 also when nothing is met. -3 without mesh or line, -50 when the tree
    // or the search fails, -98 when it or the tracer cannot be made.
    virtual TvApiReturn select(std::vector<std::vector<Point3>>& polylines) = 0;
    virtual void reset() = 0;
};

} // namespace TrivanApi
