#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyLineI;

// Faces met by a fan: the rays from an apex through the points of a polyline,
// the polyline lying ahead of the apex along the direction (it is first
// flattened into the plane across the direction through its first point).
// Faces with a corner at or behind the apex's plane are never reported; every
// face found carries crossing 1. Results are appended; the caller clears the
// container.
class FACETTA_EXPORT BVHFanTracerI : public virtual BVHCompositableFaceTracerI {
public:
    // false, and nothing changed, for a direction shorter than 2^-52 or fewer
    // than two points.
    virtual bool setFan(const std::vector<Numerix::PointT<double, 3>>& points, const Numerix::PointT<double, 3>& apex,
                        const Numerix::PointT<double, 3>& direction) = 0;
    // A closed polyline includes its closing side. false, and nothing
    // changed, for a short direction or a polyline whose points cannot be read.
    virtual bool setFan(const PolyLineI& polyline, const Numerix::PointT<double, 3>& apex,
                        const Numerix::PointT<double, 3>& direction) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
