#pragma once

#include <facetta/FacettaExport.h>
#include <flexora/ConstraintStorageI.h>
#include <flexora/VolumeFunctionI.h>
#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>

#include <cstdint>
#include <vector>

namespace Flexora {

// Fits a thin-plate-spline deformation to many displacements by solving for a
// growing subset chosen by a bounding-volume tree until every displacement is
// within its tolerance.
// Statuses: 0 converged; 1 stopped without convergence (limit reached or the
// tree could add nothing), the output still holds the last function; -3 no
// output pointer; -50 symmetry plane refused; -99 tree or storage not
// created (memory, or lists of different lengths); -101 stop requested; other
// negative values come from the tree or the thin-plate solver.
// On 0 and 1 *out receives a new function owned by the caller; otherwise it
// is left alone.
class FACETTA_EXPORT IncrementalTPSDeformerI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~IncrementalTPSDeformerI();
    // Above 0, else false and unchanged.
    virtual bool setMaxConstraintCount(int count) = 0;
    // Not negative, else false and unchanged.
    virtual bool setMinimumStiffness(double stiffness) = 0;
    // Not 0, else false and unchanged.
    virtual bool setMaxIterationCount(std::uint64_t count) = 0;
    virtual bool setSymmetryEnabled(bool enabled) = 0;
    virtual bool setSymmetryPlane(const Point3& origin, const Point3& unitNormal) = 0;
    // Greater than 0: displacement field; also the tree's split-cost mode.
    virtual bool setDeformMode(int mode) = 0;

    // work (optional) is cleared and receives the constraints in use;
    // stiffnessOut (optional) their stiffness values.
    virtual int solve(const ConstraintStorageI& constraints, const std::vector<double>* stiffness,
                      const std::vector<double>& tolerances, VolumeFunctionI** out, ConstraintStorageI* work,
                      std::vector<double>* stiffnessOut, ProgressManagerI* progress) = 0;
    // The neighbour lists smooth the stiffness of failing constraints.
    virtual int solve(const std::vector<Point3>& before, const std::vector<Point3>& after,
                      const std::vector<std::vector<std::int32_t>>& neighbours, const std::vector<double>* stiffness,
                      const std::vector<double>& tolerances, VolumeFunctionI** out, ConstraintStorageI* work,
                      std::vector<double>* stiffnessOut, ProgressManagerI* progress) = 0;
    virtual int solve(const std::vector<Point3>& before, const std::vector<Point3>& after,
                      const std::vector<double>* stiffness, const std::vector<double>& tolerances,
                      VolumeFunctionI** out, ConstraintStorageI* work, std::vector<double>* stiffnessOut,
                      ProgressManagerI* progress) = 0;
};

} // namespace Flexora
