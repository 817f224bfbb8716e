#pragma once

#include <facetta/BVHNode.h>
#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>

#include <vector>

namespace Facetta {

class BVH2DPointTracerI;

// Bounding-volume tree over the points of a cloud seen in the xy plane.
class FACETTA_EXPORT BVH2DPointI {
public:
    virtual ~BVH2DPointI() = default;
    virtual int create(int leafSize, int depthLimit, int divisionTactics) = 0;
    // Visits the first child before the second.
    virtual int search(BVH2DPointTracerI* tracer) = 0;
    virtual int overlapsBox(const Numerix::AABBT<double, 2>& box) = 0;
    virtual int getNodeBoxes(std::vector<BVH2DNodeBoxS>& boxes) = 0;
};

} // namespace Facetta
