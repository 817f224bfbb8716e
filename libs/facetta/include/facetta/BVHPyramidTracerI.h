#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyLineI;

// Faces and points inside the pyramid from an apex through a polygon, the
// apex lying before the polygon's plane along the direction. While the range
// is enabled (the default) the depth along the direction, measured from the
// polygon's plane, is limited. Faces with a corner at or behind the apex's
// plane are never reported. Crossing 0: wholly inside; 1: meets the border.
// Results are appended; the caller clears the container.
class FACETTA_EXPORT BVHPyramidTracerI : public virtual BVHCompositableFaceTracerI,
                                         public virtual BVHCompositablePointTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    // false, and nothing changed, for a direction shorter than 2^-52 or fewer
    // than three points.
    virtual bool setPyramid(const std::vector<Numerix::PointT<double, 3>>& polygon,
                            const Numerix::PointT<double, 3>& apex, const Numerix::PointT<double, 3>& direction) = 0;
    // The polyline must be closed; false, and nothing changed, otherwise.
    virtual bool setPyramid(const PolyLineI& polygon, const Numerix::PointT<double, 3>& apex,
                            const Numerix::PointT<double, 3>& direction) = 0;
    virtual void setRangeEnabled(bool enabled) = 0;
    // false, and nothing changed, unless nearDepth < farDepth.
    virtual bool setRange(double nearDepth, double farDepth) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
