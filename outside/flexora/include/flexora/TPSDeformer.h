#pragma once

#include <flexora/FlexoraExport.h>
#include <flexora/TPSDeformerI.h>

namespace Flexora {

class FLEXORA_EXPORT TPSDeformer final : public TPSDeformerI {
public:
    // A deformer in mode 2 with the polynomial enabled; null when memory
    // runs out. The caller deletes it.
    static TPSDeformerI* create();

    TPSDeformer() = default;
    ~TPSDeformer() override;

    bool setMode(int mode) override;
    void setPolynomialEnabled(int enabled) override;
    int solve(const std::vector<Numerix::PointT<double, 3>>& points, const std::vector<double>& values,
              const std::vector<double>& smoothing, std::unique_ptr<Numerix::RealValuedFunctionI>& function) override;
    int solve(const ConstraintStorageI& storage, const std::vector<double>& smoothing,
              std::unique_ptr<VolumeFunctionI>& function) override;

    int getMode() const { return m_mode; }
    int getPolynomialEnabled() const { return m_polynomialEnabled; }

private:
    int solveG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                const std::vector<double>& smoothing, std::unique_ptr<VolumeFunctionI>& function);

    int m_mode = 2;
    int m_polynomialEnabled = 1;
};

} // namespace Flexora
