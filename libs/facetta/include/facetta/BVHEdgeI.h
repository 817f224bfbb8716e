#pragma once

#include <facetta/BVHNode.h>
#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>

#include <vector>

namespace Facetta {

class BVHEdgeTracerI;

// Bounding-volume tree over a list of edges of a cloud; item ids are indices
// into the list. The list and the cloud must outlive the tree unchanged.
class FACETTA_EXPORT BVHEdgeI {
public:
    virtual ~BVHEdgeI() = default;
    virtual int create(int leafSize, int depthLimit, int divisionTactics) = 0;
    // Visits the first child before the second.
    virtual int search(BVHEdgeTracerI* tracer) = 0;
    virtual int overlapsBox(const Numerix::AABBT<double, 3>& box) = 0;
    virtual int getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) = 0;
};

} // namespace Facetta
