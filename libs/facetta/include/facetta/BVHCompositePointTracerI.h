#pragma once

#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <vector>

namespace Facetta {

// Runs several compositable point tracers in one search of a point tree and
// reports the points every one of them accepts, always with crossing 0. The
// members are not owned and must stay alive and configured while it
// searches. Without members nothing is found. Records are appended.
class FACETTA_EXPORT BVHCompositePointTracerI : public virtual BVHPointTracerI {
public:
    // false, and nothing added, for a null member.
    virtual bool addTracer(BVHCompositablePointTracerI* member) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
