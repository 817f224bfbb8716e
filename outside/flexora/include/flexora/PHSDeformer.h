#pragma once

#include <flexora/FlexoraExport.h>
#include <flexora/PHSDeformerI.h>

namespace Flexora {

class FLEXORA_EXPORT PHSDeformer final : public PHSDeformerI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Builder setting 2, kernel order 2 (r^2 ln r), no polynomial; null when
    // memory runs out. The caller deletes it.
    static PHSDeformerI* create();

    PHSDeformer() = default;
    ~PHSDeformer() override;

    bool setBuilderSetting(int setting) override;
    bool setKernelOrder(std::uint64_t order) override;
    bool setPolynomialDegree(std::uint64_t degree) override;
    int solve(const DerivativeConstraintStorageI& storage, const std::vector<Point3>& centres,
              std::unique_ptr<VolumeFunctionI>& function, bool check) override;
    int solve(const DerivativeConstraintStorageI& storage, double distance,
              std::unique_ptr<VolumeFunctionI>& function, bool check) override;
    int solve(const ConstraintStorageI& storage, std::unique_ptr<VolumeFunctionI>& function,
              const std::vector<double>* weights, bool check) override;

    int getBuilderSetting() const { return m_builderSetting; }
    std::uint64_t getKernelOrder() const { return m_kernelOrder; }
    int getPolynomialDegree() const { return m_polynomialDegree; }

    // Centres around the constraints at distance h, in id order: the point
    // of a point or order-0 constraint, two along a curve tangent, three
    // around a surface normal. False when a constraint cannot be read or
    // its rotation cannot be built.
    static bool placeCentres(const DerivativeConstraintStorageI& storage, double distance,
                             std::vector<Point3>& centres);

private:
    struct IdLists;
    int solveG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                const std::vector<double>* weights, bool check, std::unique_ptr<VolumeFunctionI>& function);
    int solveDerivativeConstraints(const DerivativeConstraintStorageI& storage, const IdLists& lists,
                                   const std::vector<Point3>& centres, bool check,
                                   std::unique_ptr<VolumeFunctionI>& function);

    int m_builderSetting = 2;
    std::uint64_t m_kernelOrder = 2;
    int m_polynomialDegree = -1;
};

} // namespace Flexora
