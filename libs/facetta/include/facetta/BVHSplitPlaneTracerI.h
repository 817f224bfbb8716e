#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/VolumeResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// What lies on the side of a plane its normal points to, the plane included:
// (p - point) . normal >= 0. A face is judged by its first three vertices
// (crossing 0 when all three are selected); a node wholly on the selected
// side is taken whole. The normal is used as given: its length changes no
// answer. Results are appended; the caller clears the container.
class FACETTA_EXPORT BVHSplitPlaneTracerI : public virtual BVHCompositableFaceTracerI,
                                            public virtual BVHCompositablePointTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    virtual bool setPlane(const double* normal, const double* point) = 0;
    virtual bool setPlane(const Numerix::PointT<double, 3>& normal, const Numerix::PointT<double, 3>& point) = 0;
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
