#pragma once

#include "deform/IncrementalTPSDeformerI.h"

#include <flexora/BVHConstraintStorageI.h>

#include <memory>

namespace Flexora {

class FACETTA_EXPORT IncrementalTPSDeformer final : public IncrementalTPSDeformerI {
public:
    // A deformer with the default settings; null when memory runs out.
    static IncrementalTPSDeformerI* create();

    IncrementalTPSDeformer() = default;
    ~IncrementalTPSDeformer() override;

    bool setMaxConstraintCount(int count) override;
    bool setMinimumStiffness(double stiffness) override;
    bool setMaxIterationCount(std::uint64_t count) override;
    bool setSymmetryEnabled(bool enabled) override;
    bool setSymmetryPlane(const Point3& origin, const Point3& unitNormal) override;
    bool setDeformMode(int mode) override;

    int solve(const ConstraintStorageI& constraints, const std::vector<double>* stiffness,
              const std::vector<double>& tolerances, VolumeFunctionI** out, ConstraintStorageI* work,
              std::vector<double>* stiffnessOut, ProgressManagerI* progress) override;
    int solve(const std::vector<Point3>& before, const std::vector<Point3>& after,
              const std::vector<std::vector<std::int32_t>>& neighbours, const std::vector<double>* stiffness,
              const std::vector<double>& tolerances, VolumeFunctionI** out, ConstraintStorageI* work,
              std::vector<double>* stiffnessOut, ProgressManagerI* progress) override;
    int solve(const std::vector<Point3>& before, const std::vector<Point3>& after,
              const std::vector<double>* stiffness, const std::vector<double>& tolerances, VolumeFunctionI** out,
              ConstraintStorageI* work, std::vector<double>* stiffnessOut, ProgressManagerI* progress) override;

    int getMaxConstraintCount() const { return m_maxConstraints; }
    double getMinimumStiffness() const { return m_minimumStiffness; }
    std::uint64_t getMaxIterationCount() const { return m_maxIterations; }
    int getDeformMode() const { return m_deformMode; }

private:
    enum class Input { Storage, Neighbours, Points };
    int iterate(std::unique_ptr<BVHConstraintStorageI> tree, Input input, VolumeFunctionI** out,
                ConstraintStorageI* work, std::vector<double>* stiffnessOut, ProgressManagerI* progress);

    int m_maxConstraints = 100;
    double m_minimumStiffness = 0.0;
    std::uint64_t m_maxIterations = 100;
    bool m_symmetry = false;
    Point3 m_planeOrigin{0.0, 0.0, 0.0};
    Point3 m_planeNormal{0.0, 0.0, 0.0};
    int m_deformMode = 2;
};

} // namespace Flexora
