#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/PHSVolumeFunctionI.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Flexora {

// The identity plus a displacement of polyharmonic kernels around centres
// and a polynomial of degree at most 2 (terms 1, x, y, z, xy, xz, yz, x^2,
// y^2, z^2). Immutable once built; several threads may evaluate it.
class FLEXORA_EXPORT PHSVolumeFunction final : public PHSVolumeFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Polynomial terms of a degree: 1, 4, 10 for 0, 1, 2, else 0.
    static int polynomialTermCount(int degree);

    // The solution is column-major with three columns and `rows` rows: one
    // per centre, then one per polynomial term. Centres are the G0 sources
    // of the storage in id order, or the given list. Throws
    // std::invalid_argument when rows does not match.
    PHSVolumeFunction(std::uint64_t kernelOrder, int degree, const ConstraintStorageI& storage,
                      const double* solution, int rows, int builderSetting);
    PHSVolumeFunction(std::uint64_t kernelOrder, int degree, const std::vector<Point3>& centres,
                      const double* solution, int rows, int builderSetting);
    ~PHSVolumeFunction() override;

    bool evalPoint(const Point3& x, Point3& out) const override;
    bool evalPoint(const double x[3], double out[3]) const override;
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return true; }
    bool evalDeriv1(const Point3& x, const Point3& d, Point3& out) const override;
    bool evalDeriv1(const double x[3], const double d[3], double out[3]) const override;
    bool evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const override;
    bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const override;
    // False when a kernel coefficient is not finite (the polynomial is not
    // examined).
    bool isValid() const override;
    // No shape parameter: always false.
    bool setShapeParameter(double c) override;

    std::uint64_t getKernelOrder() const { return m_kernelOrder; }
    int getPolynomialDegree() const { return m_polynomialDegree; }
    int getBuilderSetting() const { return m_builderSetting; }
    const std::vector<Point3>& getCentres() const { return m_centres; }
    // Kernel coefficients of component k (0..2), one per centre.
    const std::vector<double>& getCoefficients(int k) const { return k == 0 ? m_coefX : k == 1 ? m_coefY : m_coefZ; }
    // Polynomial coefficients of component k, one per term.
    const std::vector<double>& getPolynomial(int k) const { return k == 0 ? m_polyX : k == 1 ? m_polyY : m_polyZ; }

private:
    void take(const double* solution, int rows);

    std::uint64_t m_kernelOrder;
    int m_polynomialDegree;
    int m_builderSetting;
    std::vector<Point3> m_centres;
    std::vector<double> m_coefX;
    std::vector<double> m_coefY;
    std::vector<double> m_coefZ;
    std::vector<double> m_polyX;
    std::vector<double> m_polyY;
    std::vector<double> m_polyZ;
};

} // namespace Flexora
