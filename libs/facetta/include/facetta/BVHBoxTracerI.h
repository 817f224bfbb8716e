#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>

#include <vector>

namespace Facetta {

// Faces and points in, or crossing, a box. Results are appended; the caller
// clears the container between boxes.
// judge is reached through the face or the point interface.
class FACETTA_EXPORT BVHBoxTracerI : public virtual BVHCompositableFaceTracerI,
                                     public virtual BVHCompositablePointTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    virtual bool setBox(const Numerix::AABBT<double, 3>& box) = 0;
    // The box in its own frame and the placement of that frame in mesh
    // coordinates; false when the placement has no inverse.
    virtual bool setBox(const Numerix::AABBT<double, 3>& box, const Numerix::Matrix4& placement) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
