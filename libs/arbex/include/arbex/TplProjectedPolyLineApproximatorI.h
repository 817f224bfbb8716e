#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>

class SandBox;

namespace Facetta {
class PolyLineI;
}
namespace Vectora {
class GeometricI;
}

namespace Arbex {

class TplEdgeI;

// The edge approximator with every point projected orthogonally onto a
// plane; the adaptive mode measures the projected midpoint against the
// projected segment. Modes and settings as TplPolyLineApproximatorI; every
// approximate gives -3 while no plane is set.
class ARBEX_EXPORT TplProjectedPolyLineApproximatorI {
public:
    virtual ~TplProjectedPolyLineApproximatorI();

    virtual void setMode(int mode) = 0;
    // False unless the object is a plane; not owned.
    virtual bool setProjectionPlane(const Vectora::GeometricI* plane) = 0;
    virtual bool setPitch(double pitch) = 0;
    virtual bool setDivisionNumber(int count) = 0;
    virtual bool setTolerance(double tolerance) = 0;
    virtual bool setAngleTolerance(double angle, int unit) = 0;

    virtual int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points, SandBox* sandbox,
                            bool followSense) const = 0;
    virtual int approximate(const TplEdgeI& edge, Facetta::PolyLineI& polyline, SandBox* sandbox,
                            bool followSense) const = 0;
    virtual int approximate(const TplEdgeI& edge, Facetta::PolyLineI*& polyline, SandBox* sandbox,
                            bool followSense) const = 0;

    // Null when allocation fails.
    static TplProjectedPolyLineApproximatorI* createProjectedPolyLineApproximator();
};

} // namespace Arbex
