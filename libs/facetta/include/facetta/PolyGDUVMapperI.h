#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultUVMappingI.h>
#include <facetta/SubPolyS.h>

namespace Vectora {
class GeoPlaneI;
} // namespace Vectora

namespace Facetta {

class PolyHedronI;

// Unrolls a triangle region (a face set or a whole mesh) into the plane: the
// region is placed in the frame of a reference plane (given, or fitted to the
// vertices) and flattened by turning every face onto the plane and rebuilding
// the vertices from their rotated uniform-Laplacian coordinates, until every
// vertex lies within the tolerance of the plane or the iteration limit is
// reached. The UV points are normalised so that the longer side of their box
// is 1. Statuses: 0, -1 no face normal found, -9 a step failed, -10 a working
// object not created, -19 the Laplacian cannot be factorised.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyGDUVMapperI {
public:
    // A new mapper (tolerance 0.01, 30 iterations, no plane); null when it
    // cannot be made. The caller deletes it.
    static PolyGDUVMapperI* createGDUVMapper();

    virtual ~PolyGDUVMapperI() = default;
    // The listed faces of the mesh (not owned).
    virtual void setPolyHedron(const SubPolyS& region) = 0;
    // The whole mesh (not owned).
    virtual void setPolyHedron(PolyHedronI& mesh) = 0;
    // false and unchanged unless the value is > 0.
    virtual bool setTolerance(double tolerance) = 0;
    virtual bool setMaxIteration(int count) = 0;
    // Copies the plane (origin, normal, u axis); false for a plane without axes.
    virtual bool setPlane(const Vectora::GeoPlaneI& plane) = 0;
    // A new result owned by the caller, holding the plane actually used; null
    // only when the holder cannot be made. Settings are left unchanged.
    virtual ResultUVMappingI* execute() = 0;
};

} // namespace Facetta
