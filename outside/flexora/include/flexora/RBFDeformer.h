#pragma once

#include <flexora/RBFDeformerI.h>
#include <flexora/RBFI.h>

namespace Flexora {

class FLEXORA_EXPORT RBFDeformer final : public RBFDeformerI {
public:
    // A deformer in mode 1 without polynomial over a kernel that it does not
    // own and that must outlive every solve; null when memory runs out.
    static RBFDeformerI* create(const RBFI* kernel);

    explicit RBFDeformer(const RBFI* kernel);
    ~RBFDeformer() override;

    bool setMode(int mode) override;
    bool setPolynomialOrder(unsigned k) override;
    int solve(int continuity, ConstraintStorageI* storage, VolumeFunctionI** out, bool check) override;

    int getMode() const { return m_mode; }
    int getPolynomialOrder() const { return m_polynomialOrder; }

private:
    int G0solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids, VolumeFunctionI** out,
                bool check);
    int G1solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& g1Ids,
                const std::vector<std::int32_t>& ids, VolumeFunctionI** out, bool check);

    const RBFI* m_kernel;
    int m_mode = 1;
    int m_polynomialOrder = 0;
};

} // namespace Flexora
