#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyLineI;

// Faces met by a curtain: the surface swept by a polyline along a direction,
// unbounded both ways. Every face found is reported with crossing 1.
// Results are appended; the caller clears the container.
class FACETTA_EXPORT BVHTabCylTracerI : public virtual BVHCompositableFaceTracerI {
public:
    // false, and nothing changed, for a direction shorter than 2^-52 or fewer
    // than two points.
    virtual bool setPolyLine(const std::vector<Numerix::PointT<double, 3>>& points,
                             const Numerix::PointT<double, 3>& direction) = 0;
    // A closed polyline includes its closing side. false, and nothing
    // changed, for a short direction or a polyline whose points cannot be read.
    virtual bool setPolyLine(const PolyLineI& polyline, const Numerix::PointT<double, 3>& direction) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
