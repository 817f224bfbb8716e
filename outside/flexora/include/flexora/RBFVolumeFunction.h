#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/MonomialBasis.h>
#include <flexora/RBFI.h>
#include <flexora/VolumeFunctionI.h>

#include <array>
#include <vector>

namespace Flexora {

// The field solved by the radial-basis deformer: kernel terms around the
// constraint points, derivative terms around the tangent constraints, an
// optional polynomial and, in mode 1, the identity. Owns a clone of the
// kernel and the basis; independent of the deformer and the storage.
class FLEXORA_EXPORT RBFVolumeFunction final : public VolumeFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Point constraints only: a column-major matrix of three columns with one
    // row per constraint. Another row count leaves the function without
    // centres. Throws std::bad_alloc when memory runs out.
    RBFVolumeFunction(const RBFI& kernel, const ConstraintStorageI& storage, const double* coefficients, int rows,
                      int mode);
    // Point and tangent constraints: the solution vector (x, y, z kernel
    // coefficients, u and v derivative coefficients, then the polynomial per
    // coordinate). The function takes the basis (may be null) in every case.
    // A vector of another size leaves the function without terms. Throws
    // std::bad_alloc when memory runs out.
    RBFVolumeFunction(const RBFI& kernel, MonomialBasis* basis, const ConstraintStorageI& storage,
                      const double* solution, int size, int mode);
    ~RBFVolumeFunction() override;
    RBFVolumeFunction(const RBFVolumeFunction&) = delete;
    RBFVolumeFunction& operator=(const RBFVolumeFunction&) = delete;

    bool evalPoint(const Point3& x, Point3& out) const override;
    bool evalPoint(const double x[3], double out[3]) const override;
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return true; }
    bool evalDeriv1(const Point3& x, const Point3& d, Point3& out) const override;
    bool evalDeriv1(const double x[3], const double d[3], double out[3]) const override;
    bool evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const override;
    bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const override;
    // False when a kernel or polynomial coefficient is not finite.
    bool isValid() const override;

    int getMode() const { return m_mode; }
    const RBFI& getKernel() const { return *m_kernel; }
    const MonomialBasis* getBasis() const { return m_basis; }
    const std::vector<Point3>& getCentres() const { return m_centres; }
    const std::vector<double>& getCoefficients(int k) const { return k == 0 ? m_coefX : k == 1 ? m_coefY : m_coefZ; }
    const std::vector<double>& getDerivativeCoefficientsU() const { return m_derivativeCoefU; }
    const std::vector<double>& getDerivativeCoefficientsV() const { return m_derivativeCoefV; }
    const std::vector<double>& getPolynomial(int k) const { return k == 0 ? m_polyX : k == 1 ? m_polyY : m_polyZ; }

private:
    // Point c, u vector, v vector, then the target normal.
    struct DerivativeRecord {
        Point3 point;
        Point3 u;
        Point3 v;
        Point3 normal;
    };

    RBFI* m_kernel = nullptr;
    MonomialBasis* m_basis = nullptr;
    int m_mode = 0;
    std::vector<Point3> m_centres;
    std::vector<double> m_coefX;
    std::vector<double> m_coefY;
    std::vector<double> m_coefZ;
    std::vector<DerivativeRecord> m_derivativeRecords;
    std::vector<double> m_derivativeCoefU;
    std::vector<double> m_derivativeCoefV;
    std::vector<double> m_polyX;
    std::vector<double> m_polyY;
    std::vector<double> m_polyZ;
};

} // namespace Flexora
