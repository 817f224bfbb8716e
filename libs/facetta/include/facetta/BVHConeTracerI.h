#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <vector>

namespace Facetta {

// Faces and points in a circular cone (apex, axis into the cone, full opening
// angle). Points may be cut to a range of distances along the axis; faces are
// judged against the uncut cone, by their first three corners, and reported
// with crossing 1. A face reaching the apex plane or behind it is not
// reported. Results are appended; the caller clears the container.
class FACETTA_EXPORT BVHConeTracerI : public virtual BVHCompositableFaceTracerI,
                                      public virtual BVHCompositablePointTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    // false for a negative angle, one above a half turn (180 degrees) or a
    // direction shorter than 2^-52; a refused call changes nothing.
    virtual bool setCone(const double* apex, const double* direction, double angle, bool angleInRadians) = 0;
    // Takes effect at the next search. The range is on at construction.
    virtual void setRangeEnabled(bool enabled) = 0;
    // Distances from the apex plane along the axis; false unless
    // 0 <= nearDistance < farDistance.
    virtual bool setRange(double nearDistance, double farDistance) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
