#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/PlaneSectionS.h>
#include <facetta/VolumeResultS.h>

#include <vector>

namespace Facetta {

// What a plane meets: over a face tree either the faces it touches or
// crosses (selection, crossing 0 for a face lying in the plane) or the
// section pieces in those faces; over a point tree the points in the plane.
// A vertex is in the plane within 1e-14. Records are appended; the caller
// clears the container.
class FACETTA_EXPORT BVHPlaneTracerI : public virtual BVHCompositableFaceTracerI,
                                       public virtual BVHCompositablePointTracerI {
public:
    using BVHCompositableFaceTracerI::setTarget;
    using BVHCompositablePointTracerI::setTarget;

    // The normal is normalised; false and the previous plane kept when it is
    // shorter than 2^-52 (or not a number).
    virtual bool setPlane(const double* normal, const double* point) = 0;
    // Section mode; forgets the result container.
    virtual void setSectionContainer(std::vector<PlaneSectionS>* sections) = 0;
    // Selection mode; forgets the section container. Point searches need it.
    virtual void setResultContainer(std::vector<VolumeResultS>* results) = 0;
};

} // namespace Facetta
