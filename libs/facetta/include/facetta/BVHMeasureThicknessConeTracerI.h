#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>

namespace Facetta {

// Measures the wall thickness at one face: the nearest opposite face inside a
// narrow cone that leaves the apex into the material. Keeps one best
// candidate, read with getResult after the search. The face tree's user
// pointer may carry the unit normals of all face slots (a vector of points
// indexed by face id) so that the tracer need not recompute them.
class FACETTA_EXPORT BVHMeasureThicknessConeTracerI : public virtual BVHFaceTracerI {
public:
    // angle is the full opening angle, in degrees unless angleInRadians.
    // false for a negative (or non-number) angle, or one beyond 180 degrees;
    // false for a direction shorter than 2^-52 (the angle is then already
    // stored). The direction is normalised.
    virtual bool setCone(const double* apex, const double* direction, double angle, bool angleInRadians) = 0;
    virtual bool setCone(const Numerix::PointT<double, 3>& apex, const Numerix::PointT<double, 3>& direction,
                         double angle, bool angleInRadians) = 0;
    // The face being measured; never a result.
    virtual void setSourceFace(std::int32_t faceId) = 0;
    // true (the default): the axis hit must lie between near and far.
    virtual void setRangeEnabled(bool enabled) = 0;
    // false unless 0 <= nearDistance < farDistance.
    virtual bool setRange(double nearDistance, double farDistance) = 0;
    // false when no face qualified; face and point may be null.
    virtual bool getResult(double& thickness, std::int32_t* face, Numerix::PointT<double, 3>* point) const = 0;
};

} // namespace Facetta
