#pragma once

#include <facetta/FacettaExport.h>
#include "ApproxRBFDeformerI.h"
#include "ApproxRBFSystem.h"

#include <flexora/RBFI.h>

#include <Eigen/Dense>

#include <cstdint>

namespace Flexora {

class FACETTA_EXPORT ApproxRBFDeformer final : public ApproxRBFDeformerI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // A new deformer over the kernel (not owned; it must outlive every
    // solve); null when memory runs out.
    static ApproxRBFDeformerI* create(const RBFI* kernel);

    explicit ApproxRBFDeformer(const RBFI* kernel);
    ~ApproxRBFDeformer() override;

    bool setDeformMode(int mode) override;
    bool setPlateEnergyWeight(double weight) override;
    bool setE3EnergyWeight(double weight) override;
    bool setG1Weight(double weight) override;
    int solve(int continuity, ConstraintStorageI* storage, const std::vector<SurfaceSampleS>& samples,
              const std::vector<Point3>& centres, VolumeFunctionI** out, bool check) override;

    // Replaces the way workers are started (tests make a start fail).
    void setThreadStarter(ApproxRBFSystem::ThreadStarter start) { m_start = std::move(start); }

    // Surface energy terms added to the upper triangle of the position
    // system (n x n) or of the three diagonal blocks of the coupled one.
    int buildMatrix_Plate(const std::vector<std::int32_t>& g1Ids, const std::vector<SurfaceSampleS>& samples,
                          const std::vector<Point3>& centres, Eigen::MatrixXd& matrix) const;
    int buildMatrix_E3(const std::vector<std::int32_t>& g1Ids, const std::vector<SurfaceSampleS>& samples,
                       const std::vector<Point3>& centres, Eigen::MatrixXd& matrix) const;

private:
    int G0solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                const std::vector<SurfaceSampleS>& samples, const std::vector<Point3>& centres, VolumeFunctionI** out,
                bool check) const;
    int G1solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& g1Ids,
                const std::vector<std::int32_t>& ids, const std::vector<SurfaceSampleS>& samples,
                const std::vector<Point3>& centres, VolumeFunctionI** out) const;
    int buildMatrixG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                      const std::vector<Point3>& centres, Eigen::MatrixXd& a, Eigen::MatrixXd& b) const;
    int buildMatrixG0_2(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                        const std::vector<Point3>& centres, Eigen::MatrixXd& m, Eigen::VectorXd& g) const;
    int buildMatrixG1(const ConstraintStorageI& storage, const std::vector<std::int32_t>& g1Ids,
                      const std::vector<Point3>& centres, Eigen::MatrixXd& m, Eigen::VectorXd& g) const;
    // Plate then E3 term when samples exist and the weight is positive.
    int addEnergyTerms(const std::vector<std::int32_t>& g1Ids, const std::vector<SurfaceSampleS>& samples,
                       const std::vector<Point3>& centres, Eigen::MatrixXd& matrix) const;

    const RBFI* m_kernel;
    int m_deformMode = 1;
    double m_plateWeight = 0.0;
    double m_e3Weight = 0.0;
    double m_g1Weight = 0.0;
    ApproxRBFSystem::ThreadStarter m_start;
};

} // namespace Flexora
