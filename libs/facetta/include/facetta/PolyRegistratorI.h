#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

class PolyHedronI;
class ResultRegistrationI;
struct SubPolyS;

// Brings a source mesh onto a target mesh. Mode 0 (rigid) gives one matrix
// carrying the source onto the target; modes 1 and 2 (non-rigid) give
// correspondences with vertex normals from which a caller builds a
// deformation. The meshes are the caller's and are not moved; both get point
// attribute 0 enabled (8 on boundary vertices, 1 elsewhere), which stays.
// Setters refuse out-of-range values with false and keep the old value. The
// order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyRegistratorI {
public:
    virtual ~PolyRegistratorI();
    // The listed faces of the mesh (the list is copied).
    virtual void setSource(const SubPolyS& source) = 0;
    // The whole mesh.
    virtual void setSource(PolyHedronI* source) = 0;
    virtual void setTarget(const SubPolyS& target) = 0;
    virtual void setTarget(PolyHedronI* target) = 0;
    // 0 rigid, 1 non-rigid, 2 non-rigid with inverted local motions; any
    // other value fails in execute with -9.
    virtual void setMode(int mode) = 0;
    // > 0; convergence threshold of the ICP loops (default 0.0001).
    virtual bool setThreshold(double threshold) = 0;
    // >= 0; stored only (default 0.5).
    virtual bool setAuxiliaryFactor(double factor) = 0;
    // > 0 and <= 2; scale of the local rotations of the non-rigid modes.
    virtual bool setRotationScale(double scale) = 0;
    // >= 1e-14; edge length of the cluster mesh (default 10).
    virtual bool setClusterEdgeLength(double length) = 0;
    // >= 0; the smoothing of the deformation fit is 100 times this.
    virtual bool setConstraintWeight(double weight) = 0;
    // > 0 (default 10).
    virtual bool setMaxIteration(int count) = 0;
    // > 0; number of source vertices sampled (default 10000).
    virtual bool setSamplingNumber(int count) = 0;
    // Runs one registration; a new holder owned by the caller, also on
    // failure (its status tells), null only when it cannot be allocated.
    virtual ResultRegistrationI* execute() = 0;

    // A new registrator with the defaults, deleted by the caller; null when
    // it cannot be allocated.
    static PolyRegistratorI* createRegistrator();
};

} // namespace Facetta
