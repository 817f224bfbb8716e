#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultUVMappingI.h>
#include <facetta/SubPolyS.h>

namespace Facetta {

class PolyHedronI;

// Flattens a triangle region by angle-based flattening: the corner angles are
// kept close to targets taken from the 3D angles under triangle, planarity
// and length constraints (Newton steps on the Lagrangian through a reduced
// sparse system), then laid out triangle by triangle from the region's first
// face. The UV points are normalised so that the longer side of their box is
// 1. Statuses: 0, -1 bad input (empty list, a single face, a quadrangle),
// -9 a layout that cannot reach every vertex, -19 the reduced system cannot
// be factorised or two layout lines do not meet.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyABFUVMapperI {
public:
    // A new mapper (10 iterations); null when it cannot be made. The caller
    // deletes it.
    static PolyABFUVMapperI* createABFUVMapper();

    virtual ~PolyABFUVMapperI() = default;
    // The listed faces of the mesh (not owned).
    virtual void setPolyHedron(const SubPolyS& region) = 0;
    // Replaces the mesh only; the face list stays as it was.
    virtual void setPolyHedron(PolyHedronI& mesh) = 0;
    // Stored, not used by the computation. false and unchanged unless > 0.
    virtual bool setTolerance(double tolerance) = 0;
    virtual bool setMaxIteration(int count) = 0;
    // A new result owned by the caller (vertex ids, UV points, scale); null
    // only when the holder cannot be made.
    virtual ResultUVMappingI* execute() = 0;
};

} // namespace Facetta
