#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Faces and points in a circular cylinder (a point on the axis, its direction,
// the radius). Points may be cut to a range along the axis, measured from the
// axis point; faces are judged against the uncut cylinder, by their first
// three corners, and reported with crossing 1. Results are appended; the
// caller clears the container.
class FACETTA_EXPORT BVHCylinderTracerI : public virtual BVHCompositableFaceTracerI,
                                          public virtual BVHCompositablePointTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    // false for a radius <= 0 or a direction shorter than 2^-52; a refused
    // call changes nothing.
    virtual bool setCylinder(const double* axisPoint, const double* direction, double radius) = 0;
    virtual bool setCylinder(const Numerix::PointT<double, 3>& axisPoint, const Numerix::PointT<double, 3>& direction,
                             double radius) = 0;
    // Takes effect at the next search. The range is off at construction.
    virtual void setRangeEnabled(bool enabled) = 0;
    // false unless minimum < maximum (negative values allowed).
    virtual bool setRange(double minimum, double maximum) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
