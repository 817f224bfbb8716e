#pragma once

#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyLineI;

// Points within a radius of a polyline: a chain of capsules (round ends) or
// of cylinders cut flat at every polyline point. Results are appended with
// crossing 0; the caller clears the container.
class FACETTA_EXPORT BVHPipeTracerI : public BVHCompositablePointTracerI {
public:
    // false for a radius <= 0 or fewer than two points. The points are taken
    // as given: a closed pipe repeats its first point at the end.
    virtual bool setPipe(const std::vector<Numerix::PointT<double, 3>>& points, double radius, bool roundEnds) = 0;
    // A closed polyline gets its closing segment. false for a radius <= 0, a
    // polyline that cannot be read or has fewer than two points; a refused
    // call keeps the previous pipe.
    virtual bool setPipe(const PolyLineI& polyline, double radius, bool roundEnds) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
