#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultUVMappingI.h>
#include <facetta/SubPolyS.h>

namespace Vectora {
class GeoPlaneI;
} // namespace Vectora

namespace Facetta {

class PolyHedronI;

// Gives every vertex of a region (a face set or a whole mesh) the coordinates
// of its orthogonal projection onto a plane, along the plane's u and v axes
// from its origin; optionally moved and scaled into the unit square. Result
// statuses: 0, -1 no mesh, -9 a vertex cannot be projected (no plane set).
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyProjectionUVMapperI {
public:
    // A new mapper (normalisation on, a plane without axes); null when it
    // cannot be made. The caller deletes it.
    static PolyProjectionUVMapperI* createProjectionUVMapper();

    virtual ~PolyProjectionUVMapperI() = default;
    virtual void setPolyHedron(const SubPolyS& region) = 0;
    virtual void setPolyHedron(PolyHedronI& mesh) = 0;
    // Copies origin, normal and u axis (derived from the normal when the plane
    // has no axes); false when the normal or the axis is refused.
    virtual bool setPlane(const Vectora::GeoPlaneI& plane) = 0;
    // Non-zero: scale the UV points into the unit square.
    virtual void setNormalization(int normalize) = 0;
    // A new result owned by the caller; null only when it cannot be made.
    virtual ResultUVMappingI* execute() = 0;
};

} // namespace Facetta
