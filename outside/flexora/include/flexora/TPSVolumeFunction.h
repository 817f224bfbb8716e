#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/PHSVolumeFunctionI.h>

#include <numerix/PointT.h>

#include <array>
#include <vector>

namespace Flexora {

// The thin-plate (r^2 ln r) volume function with an optional linear
// polynomial. In mode 1 or more the coefficients describe a displacement
// added to the input.
class FLEXORA_EXPORT TPSVolumeFunction final : public PHSVolumeFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // From a solve over the constraints of a storage: a column-major
    // three-column matrix with one row per constraint, plus four rows (1, x,
    // y, z) with the polynomial. Any other shape leaves the function empty.
    TPSVolumeFunction(const ConstraintStorageI& storage, bool hasPolynomial, const double* coefficients, int rows,
                      int columns, int mode);
    ~TPSVolumeFunction() override;

    bool evalPoint(const Point3& x, Point3& out) const override;
    bool evalPoint(const double x[3], double out[3]) const override;
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const Point3& x, const Point3& d, Point3& out) const override;
    bool evalDeriv1(const double x[3], const double d[3], double out[3]) const override;
    bool evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const override;
    bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const override;
    bool isValid() const override;
    // The thin-plate kernel has no shape parameter.
    bool setShapeParameter(double c) override;

    // True when construction was refused for a badly shaped matrix.
    bool isEmpty() const { return m_empty; }
    bool hasPolynomial() const { return m_hasPolynomial; }
    int getNumberOfCentres() const { return static_cast<int>(m_centres.size()); }
    int getMode() const { return m_mode; }

private:
    std::vector<Point3> m_centres;
    std::vector<double> m_coefX;
    std::vector<double> m_coefY;
    std::vector<double> m_coefZ;
    bool m_hasPolynomial = false;
    std::array<double, 4> m_polyX{};
    std::array<double, 4> m_polyY{};
    std::array<double, 4> m_polyZ{};
    int m_mode = 0;
    bool m_empty = false;
};

} // namespace Flexora
