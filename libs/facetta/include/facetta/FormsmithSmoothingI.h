#pragma once

#include <facetta/FacettaExport.h>

#include <memory>

namespace Facetta {
class PolyHedronI;
} // namespace Facetta

namespace Valto {

// Feature-preserving denoising of a whole mesh (noisy scans): every vertex
// moves along the directions its neighbourhood's normal tensors favour, in
// MaxTrials x MaxIterations steps; vertices that end implausibly far from
// where they were at creation are put back. Only vertex positions change.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT FormsmithSmoothingI {
public:
    // Keeps the mesh (the caller's, it must outlive the object) and a copy of
    // it taken now for the final check. Parameters are not validated.
    static std::unique_ptr<FormsmithSmoothingI> create(Facetta::PolyHedronI* mesh, int NumNeighbor, int MaxTrials,
                                                       int MaxIterations, double FeatureAngle, bool IsFixedBoundary);

    virtual ~FormsmithSmoothingI();
    // 0 done; 1 done, and some vertex was put back to its position at
    // creation; 256 stopped on request (the installed progress sink); -1 no
    // mesh; -10 the copy of the mesh could not be made.
    virtual int execute() = 0;
    // Step multiplier, 1.0 at creation.
    virtual void setAcceleration(double acceleration) = 0;
};

} // namespace Valto
