#pragma once

#include <flexora/FlexoraExport.h>
#include <flexora/THSDeformerI.h>

namespace Flexora {

class FLEXORA_EXPORT THSDeformer final : public THSDeformerI {
public:
    // A deformer with builder setting 2, mode 1 and degree 2; empty when
    // memory runs out.
    static std::unique_ptr<THSDeformerI> create();
    // The same as a plain pointer (null on failure); the caller deletes it.
    static THSDeformerI* createRaw();

    THSDeformer() = default;
    ~THSDeformer() override;

    bool setBuilderSetting(int setting) override;
    int setPolynomialEnabled(bool on) override;
    bool setMode(int mode) override;

    int solve(const SurfaceDerivativeConstraintStorageI& storage,
              const std::vector<Numerix::PointT<double, 2>>& centres,
              std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function, int unused) override;
    int solve(const SurfaceDerivativeConstraintStorageI& storage,
              std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function, double smoothing) override;
    int solve(const ConstraintStorageI& storage, const std::vector<Numerix::PointT<double, 3>>& centres,
              std::unique_ptr<VolumeFunctionI>& function, double smoothing) override;
    int solve(const ConstraintStorageI& storage, std::unique_ptr<VolumeFunctionI>& function,
              const std::vector<double>* smoothing = nullptr) override;

    int getBuilderSetting() const { return m_builderSetting; }
    int getMode() const { return m_mode; }
    int getPolynomialDegree() const { return m_polynomialDegree; }

private:
    int solveG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                const std::vector<double>* smoothing, std::unique_ptr<VolumeFunctionI>& function);
    int solveG1(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                const std::vector<std::int32_t>& derivativeIds, const std::vector<double>* smoothing,
                std::unique_ptr<VolumeFunctionI>& function);
    int solveLeastSquares(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                          const std::vector<Numerix::PointT<double, 3>>& centres, double smoothing,
                          std::unique_ptr<VolumeFunctionI>& function);
    int solveSurface(const SurfaceDerivativeConstraintStorageI& storage, const std::vector<int>& ids,
                     double smoothing, std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function);
    int solveGN_Kansa(const SurfaceDerivativeConstraintStorageI& storage, const std::vector<int>& ids,
                      const std::vector<Numerix::PointT<double, 2>>& centres,
                      std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function);

    int m_builderSetting = 2;
    int m_mode = 1;
    int m_polynomialDegree = 2;
};

} // namespace Flexora
