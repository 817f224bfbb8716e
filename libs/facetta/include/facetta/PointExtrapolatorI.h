#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLoopI;

// Points beyond a boundary loop of a mesh. Each loop vertex gets an outward
// direction in the surface's tangent plane, across the boundary and away from
// the faces; vertices whose way out is blocked by other vertices of the same
// loop (within 15 degrees of the direction and within the smallest distance)
// are dropped; the directions are smoothed along the loop and one point per
// distance is placed along each. The mesh is not changed. The order of the
// virtual operations is part of the binary contract.
class FACETTA_EXPORT PointExtrapolatorI {
public:
    // A new extrapolator with nothing set, or null when it cannot be allocated.
    static PointExtrapolatorI* createPointExtrapolator();

    virtual ~PointExtrapolatorI() = default;
    // Neither is owned; the loop's vertex ids are vertex ids of the mesh.
    virtual void setLoop(PolyLoopI* loop, PolyHedronI* mesh) = 0;
    virtual bool setDistance(double distance) = 0;
    virtual bool setDistances(const std::vector<double>& distances) = 0;
    // For each free loop vertex in loop order, the points at each distance in
    // ascending order (the stored distances are sorted in place). 0; -20
    // without distances or with a NaN among them; -14 without a loop or a mesh; -9 when the loop has
    // no vertices or fewer than five of them are free. On failure points is
    // left as it was.
    virtual int extrapolate(std::vector<Numerix::PointT<double, 3>>& points) = 0;
    // The free flags and the smoothed unit directions (zero for blocked
    // vertices), one per loop position, for the given distance; statuses as
    // for extrapolate.
    virtual int getDirections(PolyLoopI* loop, PolyHedronI* mesh, double distance, std::vector<bool>& free,
                              std::vector<Numerix::PointT<double, 3>>& directions) = 0;
};

} // namespace Facetta
