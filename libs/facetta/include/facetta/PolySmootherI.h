#pragma once

#include <facetta/FacettaExport.h>

#include <memory>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Feature-preserving vertex smoothing as a tool: the settings persist across
// runs, each execute smooths the target in place with 20 iterations. The
// order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolySmootherI {
public:
    virtual ~PolySmootherI();
    // The mesh (the caller's) and a copy of the face list; empty: whole mesh.
    virtual void setTarget(PolyHedronI* mesh, const std::vector<long>& faces) = 0;
    // Feature angle in degrees; execute reports a value outside [0, 90].
    virtual void setAngle(double angle) = 0;
    // False (old values kept) unless threshold >= 0, 0 <= overThresholdCoef
    // <= 1, maxLength >= 0 and threshold <= maxLength.
    virtual bool setMoveRestriction(double threshold, double overThresholdCoef, double maxLength) = 0;
    // 0 smoothed, 1 nothing to do (converged at once), -9 anything else (no
    // mesh, bad settings, a failed query).
    virtual int execute() = 0;
};

// A new smoother with the defaults: whole mesh, angle 0, threshold and
// maximum length 1e6, coefficient 1.
FACETTA_EXPORT std::unique_ptr<PolySmootherI> createSmoother();

} // namespace Facetta
