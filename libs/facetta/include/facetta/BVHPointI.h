#pragma once

#include <facetta/BVHNode.h>
#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>

#include <vector>

namespace Facetta {

class BVHPointTracerI;

// Bounding-volume tree over the points of a cloud. Made unbuilt by BVHFactory;
// the cloud must outlive the tree and stay unchanged after create.
class FACETTA_EXPORT BVHPointI {
public:
    virtual ~BVHPointI() = default;
    // leafSize > 0; divisionTactics 0 widest axis, 1 SAH mean, 2 SAH median.
    virtual int create(int leafSize, int depthLimit, int divisionTactics) = 0;
    virtual int search(BVHPointTracerI* tracer) = 0;
    // 1 when the box overlaps the box of some leaf, else 0.
    virtual int overlapsBox(const Numerix::AABBT<double, 3>& box) = 0;
    // One record per node holding items, in node order; returns their number.
    virtual int getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) = 0;
    // Every leaf that holds points, as its box and its point ids, in node
    // order; returns their number (0 before create).
    virtual int getLeafNodes(std::vector<BVHNodeBoxS>& leaves) = 0;
};

} // namespace Facetta
