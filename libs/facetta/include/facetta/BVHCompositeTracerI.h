#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// Runs several compositable face tracers in one search of a face tree and
// reports the faces every one of them accepts, always with crossing 0. The
// members are not owned; they must stay alive and configured while the
// composite searches, and must not serve another search meanwhile. Without
// members nothing is found. Records are appended; the caller clears the
// container.
class FACETTA_EXPORT BVHCompositeTracerI : public virtual BVHFaceTracerI {
public:
    // false, and nothing added, for a null member.
    virtual bool addFaceTracer(BVHCompositableFaceTracerI* member) = 0;
    virtual bool addPointTracer(BVHCompositablePointTracerI* member) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;

    // The same over the point members, for a caller that drives a point
    // search itself: initPointTrace switches checkBox to the point members
    // until the next initTrace.
    virtual int initPointTrace(PointCloudI* cloud, std::int32_t seedId) = 0;
    virtual int tracePointAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int tracePointItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Facetta
