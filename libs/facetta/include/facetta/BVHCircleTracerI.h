#pragma once

#include <facetta/BVHPointTracerI.h>
#include <facetta/CircleResultS.h>
#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Points of a point tree near a centre seen in one coordinate plane: the
// plane's two coordinates are compared, the third is ignored. The search takes
// the points inside the square of half-width radius (strictly); judge takes
// those strictly inside the disc. Results are appended; the caller clears.
class FACETTA_EXPORT BVHCircleTracerI : public BVHCompositablePointTracerI {
public:
    virtual void setCenter(const Numerix::PointT<double, 3>& centre) = 0;
    virtual void setCenter(double x, double y, double z) = 0;
    // false and nothing stored for a negative radius (or NaN).
    virtual bool setRadius(double radius) = 0;
    virtual void setResultContainer(std::vector<CircleResultS>* results) = 0;
    // 0: the yz plane (x ignored), 1: the xz plane (y ignored), any other
    // value: the xy plane (z ignored), which is also the plane until set.
    virtual void setPlane(int plane) = 0;
};

// A new circle tracer owned by the caller; an allocation failure reaches the
// caller as std::bad_alloc.
FACETTA_EXPORT BVHCircleTracerI* createBVHCircleTracer();

} // namespace Facetta
