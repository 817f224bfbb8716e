#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/VolumeFunctionI.h>

#include <numerix/AABBT.h>
#include <numerix/LoggableI.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Flexora {

// The worst displacement of an evaluation; all zero when every evaluated
// displacement met its allowed error.
struct BVHEvaluationResultS {
    double error = 0.0; // distance, not squared
    Numerix::PointT<double, 3> source;
    Numerix::PointT<double, 3> target;
    Numerix::PointT<double, 3> deformed; // the deformed source
};

// Chooses, out of many point displacements with allowed errors, the subset a
// solver needs so that the solved deformation meets every allowed error. The
// displacements are arranged in a bounding-volume tree over their sources;
// the caller opens the upper levels, solves, and lets the storage evaluate
// the deformation and refine the selection until every error is met.
// Statuses: 0 done, 1 errors remain but nothing could be added, -3 the tree
// is not built or stiffness values were not given, -50 the deformation
// failed to evaluate.
class FLEXORA_EXPORT BVHConstraintStorageI : public LoggableI {
public:
    void log(LoggerI& logger, ELogLevel level) const override = 0;
    virtual ~BVHConstraintStorageI();

    // Above 1 split costs measure box surface areas, else squared diagonals.
    virtual bool setCostType(int type) = 0;
    // With symmetry only displacements in front of the plane take part, and
    // each selected one is emitted with its mirror image.
    virtual bool setSymmetry(bool on) = 0;
    virtual bool setSymmetryPlane(const Numerix::PointT<double, 3>& point,
                                  const Numerix::PointT<double, 3>& unitNormal) = 0;
    // Builds the tree; use flags, stiffness values and fail counts survive.
    virtual int create() = 0;
    // False (not taken) for a negative value.
    virtual bool setMinimumStiffness(double stiffness) = 0;

    // Evaluates the deformation at the displacements of the tree, refines the
    // selection and writes it (appended to the outputs when keep is true).
    virtual int evaluteAndGetConstraints(std::vector<Numerix::PointT<double, 3>>& sources,
                                         std::vector<Numerix::PointT<double, 3>>& targets,
                                         BVHEvaluationResultS& worst, bool& passed,
                                         const VolumeFunctionI& deformation, bool keep) = 0;
    virtual int evaluteAndGetConstraints(ConstraintStorageI& storage, BVHEvaluationResultS& worst, bool& passed,
                                         const VolumeFunctionI& deformation, bool keep) = 0;
    virtual int evaluteAndGetConstraints(ConstraintStorageI& storage, std::vector<double>& stiffness,
                                         BVHEvaluationResultS& worst, bool& passed,
                                         const VolumeFunctionI& deformation, bool keep) = 0;

    // Opens the nodes above depth and writes the selection.
    virtual int getInitialConstraints(std::vector<Numerix::PointT<double, 3>>& sources,
                                      std::vector<Numerix::PointT<double, 3>>& targets, int depth, bool keep) = 0;
    virtual int getInitialConstraints(ConstraintStorageI& storage, int depth, bool keep) = 0;
    virtual int getInitialConstraints(ConstraintStorageI& storage, std::vector<double>& stiffness, int depth,
                                      bool keep) = 0;

    // The root's box; all zero before create.
    virtual void getBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;
};

// Makers; each returns null when the inputs do not fit (empty, or lists of
// different lengths) or memory runs out. The caller deletes the storage.
// Stiffness is enabled exactly when stiffness values are given.
FLEXORA_EXPORT BVHConstraintStorageI* createBVHConstraintStorage(
    const std::vector<Numerix::PointT<double, 3>>& sources, const std::vector<Numerix::PointT<double, 3>>& targets,
    const std::vector<double>& allowedErrors, const std::vector<double>* stiffness = nullptr);
// The neighbour lists (displacement ids per displacement) smooth the
// stiffness values; they are referred to, not copied, and must outlive the
// storage.
FLEXORA_EXPORT BVHConstraintStorageI* createBVHConstraintStorage(
    const std::vector<Numerix::PointT<double, 3>>& sources, const std::vector<Numerix::PointT<double, 3>>& targets,
    const std::vector<std::vector<std::int32_t>>& neighbours, const std::vector<double>& allowedErrors,
    const std::vector<double>* stiffness);
FLEXORA_EXPORT BVHConstraintStorageI* createBVHConstraintStorage(const ConstraintStorageI& storage,
                                                                 const std::vector<double>& allowedErrors,
                                                                 const std::vector<double>* stiffness);
// One allowed error and one stiffness for all; stiffness is enabled when it
// is 0 or more.
FLEXORA_EXPORT BVHConstraintStorageI* createBVHConstraintStorage(
    const std::vector<Numerix::PointT<double, 3>>& sources, const std::vector<Numerix::PointT<double, 3>>& targets,
    double allowedError, double stiffness);
FLEXORA_EXPORT BVHConstraintStorageI* createBVHConstraintStorage(const ConstraintStorageI& storage,
                                                                 double allowedError, double stiffness);

} // namespace Flexora
