#pragma once

#include <facetta/BVHEdgeTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Lists the points of a point tree, or the edges of an edge tree, strictly
// inside a sphere. Results are appended; the caller clears the container.
class FACETTA_EXPORT BVHSphereTracerI : public BVHCompositablePointTracerI, public virtual BVHEdgeTracerI {
public:
    virtual void setCenter(const double* centre) = 0;
    virtual void setCenter(const Numerix::PointT<double, 3>& centre) = 0;
    // false and nothing stored for a negative radius.
    virtual bool setRadius(double radius) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
