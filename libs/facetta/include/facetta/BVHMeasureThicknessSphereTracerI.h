#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>

namespace Facetta {

// Measures the wall thickness at one face by a rolling ball: the ball passes
// through the start point with its centre on the ray along the direction, and
// shrinks until no other face cuts into it. The thickness is its diameter.
class FACETTA_EXPORT BVHMeasureThicknessSphereTracerI : public virtual BVHFaceTracerI {
public:
    // The direction is used as given: callers pass a unit vector. Always true.
    virtual bool setStartPoint(const double* start, const double* direction) = 0;
    virtual bool setStartPoint(const Numerix::PointT<double, 3>& start,
                               const Numerix::PointT<double, 3>& direction) = 0;
    // The face being measured; it never shrinks the ball.
    virtual void setSourceFace(std::int32_t faceId) = 0;
    // true: the ball starts at the largest thickness instead of unbounded.
    virtual void setLimitEnabled(bool enabled) = 0;
    // false (value kept) unless thickness > 0. 20 after creation.
    virtual bool setMaxThickness(double thickness) = 0;
    // false when no face shrank the ball; face and point may be null.
    virtual bool getResult(double& thickness, std::int32_t* face, Numerix::PointT<double, 3>* point) const = 0;
};

} // namespace Facetta
