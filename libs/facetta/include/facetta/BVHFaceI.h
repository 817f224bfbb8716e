#pragma once

#include <facetta/BVHNode.h>
#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>

#include <vector>

namespace Facetta {

class BVHFaceTracerI;
class PolyHedronI;

// Bounding-volume tree over the faces of a mesh. Made unbuilt by BVHFactory;
// the mesh must outlive the tree, and its faces and vertices must not change
// between create and the last search.
class FACETTA_EXPORT BVHFaceI {
public:
    virtual ~BVHFaceI() = default;
    // divisionTactics: BVHDivisionTactics (0 widest axis, 1 SAH mean, 2 SAH median).
    virtual int create(int leafSize, int depthLimit, int divisionTactics) = 0;
    // userData is handed to the tracer's traceItems unchanged.
    virtual int search(BVHFaceTracerI* tracer, void* userData) = 0;
    // 1 when the box overlaps the box of some leaf, else 0.
    virtual int overlapsBox(const Numerix::AABBT<double, 3>& box) = 0;
    // One record per node holding items, in node order; returns their number.
    virtual int getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) = 0;
    virtual PolyHedronI* referPolyHedron() = 0;
};

} // namespace Facetta
