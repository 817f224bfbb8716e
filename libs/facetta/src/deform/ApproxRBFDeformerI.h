#pragma once

#include <facetta/FacettaExport.h>
#include "SurfaceEnergy.h"

#include <flexora/ConstraintStorageI.h>
#include <flexora/VolumeFunctionI.h>

#include <vector>

namespace Flexora {

// Least-squares fit of a radial-basis field over caller-given centres to the
// constraints of a storage, regularised by optional surface energies and
// derivative (G1) terms. Statuses: 0 success, 3 success with oversized
// coefficients (only with the check), -3 argument error, -50 a constraint
// could not be read, -99 memory exhausted or a worker could not start; a
// failing energy term's status is passed on.
class FACETTA_EXPORT ApproxRBFDeformerI {
public:
    virtual ~ApproxRBFDeformerI();

    // 1 (default): the field gives displacements added to the input point;
    // every other value: target positions.
    virtual bool setDeformMode(int mode) = 0;
    virtual bool setPlateEnergyWeight(double weight) = 0;
    virtual bool setE3EnergyWeight(double weight) = 0;
    virtual bool setG1Weight(double weight) = 0;
    // On status 0 or 3 *out receives a new function owned by the caller; on
    // any failure *out is left as it was.
    virtual int solve(int continuity, ConstraintStorageI* storage, const std::vector<SurfaceSampleS>& samples,
                      const std::vector<Numerix::PointT<double, 3>>& centres, VolumeFunctionI** out, bool check) = 0;
};

} // namespace Flexora
