#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/VolumeFunctionI.h>

namespace Flexora {

// The radial-basis solver: interpolates the point constraints of a storage
// (continuity 0) or also makes the deformed tangent planes of its tangent
// constraints perpendicular to their target normals (continuity 1).
// Statuses: 0 success, 3 success with oversized coefficients (only with the
// check), -1 unknown continuity, -3 argument error, -50 a constraint could
// not be read, -99 memory exhausted.
class FLEXORA_EXPORT RBFDeformerI {
public:
    virtual ~RBFDeformerI();

    // 1 (default): the function gives displacements added to the input;
    // 0: target positions.
    virtual bool setMode(int mode) = 0;
    // Adds every monomial of total degree below k (at most 3) to the
    // continuity-1 solve; false (order kept) above 3.
    virtual bool setPolynomialOrder(unsigned k) = 0;
    // On status 0 or 3 *out receives a new function owned by the caller.
    virtual int solve(int continuity, ConstraintStorageI* storage, VolumeFunctionI** out, bool check) = 0;
};

} // namespace Flexora
