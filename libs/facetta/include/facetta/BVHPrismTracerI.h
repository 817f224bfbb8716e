#pragma once

#include <facetta/BVHEdgeTracerI.h>
#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyLineI;

// Faces, points and edges inside a polygon swept along a direction, limited
// to a depth range along it while the range is enabled (the default; depth is
// measured from the polygon's plane). Crossing 0: wholly inside; 1: meets the
// prism's border. Results are appended; the caller clears the container.
class FACETTA_EXPORT BVHPrismTracerI : public virtual BVHCompositableFaceTracerI,
                                       public virtual BVHCompositablePointTracerI,
                                       public virtual BVHEdgeTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    // false, and nothing changed, for a direction shorter than 2^-52 or fewer
    // than three points.
    virtual bool setPrism(const std::vector<Numerix::PointT<double, 3>>& polygon,
                          const Numerix::PointT<double, 3>& direction) = 0;
    // The polyline must be closed; false, and nothing changed, otherwise.
    virtual bool setPrism(const PolyLineI& polygon, const Numerix::PointT<double, 3>& direction) = 0;
    virtual void setRangeEnabled(bool enabled) = 0;
    // false, and nothing changed, unless nearDepth < farDepth.
    virtual bool setRange(double nearDepth, double farDepth) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
