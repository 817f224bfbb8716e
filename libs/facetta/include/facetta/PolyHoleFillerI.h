#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLoopI;

// Closes one hole of a mesh, given as a closed loop of its vertices, with new
// triangles. Set the loop and the parameters, execute, then read the status
// and the new faces (or the separate patch mesh). The order of the virtual
// operations is part of the binary contract.
class FACETTA_EXPORT PolyHoleFillerI {
public:
    virtual ~PolyHoleFillerI() = default;
    // Copies the loop's ids (reversed when asked) on the loop's mesh, which
    // becomes the source mesh. The given loop stays the caller's.
    virtual void setLoop(const PolyLoopI* loop, bool reverse) = 0;
    // length is kept only when greater than 1e-14.
    virtual void setParameters(bool remesh, bool fair, double length) = 0;
    // 0 fills the source mesh; any other value builds a separate patch mesh.
    virtual void setOutputType(int type) = 0;
    virtual void setColorLess() = 0;
    virtual void setDivision(int count) = 0;
    // Null clears the direction.
    virtual void setDirection(const Numerix::PointT<double, 3>* direction) = 0;
    virtual void execute() = 0;
    // 0, 1 unfaired, 2 attribute transfer incomplete, 256 stopped, -1 no loop
    // or fewer than 3 vertices, -9 a step failed, -10 allocation failed.
    virtual int getStatus() const = 0;
    virtual std::vector<std::int32_t>& getFaces() = 0;
    virtual void getFaces(std::vector<std::int32_t>& faceIds) = 0;
    // The work mesh; a separate patch mesh passes to the caller.
    virtual void getPolyHedron(PolyHedronI** mesh) = 0;
};

// A new hole filler owned by the caller.
FACETTA_EXPORT PolyHoleFillerI* createHoleFiller();

} // namespace Facetta
