#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/PHSVolumeFunctionI.h>

#include <numerix/PointT.h>

#include <array>
#include <vector>

namespace Flexora {

// The cubic (r^3) volume function: kernel terms around the constraint points,
// optional derivative terms of the same kernel at derivative constraints, and
// a polynomial of degree 0, 1 or 2 (any other degree: none). In mode 1 the
// coefficients describe a displacement added to the input.
class FLEXORA_EXPORT THSVolumeFunction final : public PHSVolumeFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // From a solve over the constraints of a storage. coefficients is column
    // major, rows x columns. Three columns: one row per constraint, then the
    // polynomial terms. One column: the stacked derivative solve (x, y, z
    // kernel coefficients, the two derivative coefficient lists, then the
    // polynomial of x, y and z). A matrix of any other shape, or with too
    // few rows, leaves the function empty (see isEmpty()).
    THSVolumeFunction(const ConstraintStorageI& storage, int polynomialDegree, const double* coefficients,
                      int rows, int columns, int mode, int builderSetting);
    // From a solve over given centres: a three-column matrix with one row per
    // centre, then the polynomial terms.
    THSVolumeFunction(const std::vector<Point3>& centres, int polynomialDegree, const double* coefficients,
                      int rows, int columns, int mode, int builderSetting);
    ~THSVolumeFunction() override;

    bool evalPoint(const Point3& x, Point3& out) const override;
    bool evalPoint(const double x[3], double out[3]) const override;
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const Point3& x, const Point3& d, Point3& out) const override;
    bool evalDeriv1(const double x[3], const double d[3], double out[3]) const override;
    bool evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const override;
    bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const override;
    bool isValid() const override;
    bool setShapeParameter(double c) override;

    // True when construction was refused for a badly shaped matrix: the
    // function then has no terms at all.
    bool isEmpty() const { return m_empty; }
    int getNumberOfCentres() const { return static_cast<int>(m_centres.size()); }
    int getNumberOfDerivativeRecords() const { return static_cast<int>(m_derivativeRecords.size()); }
    int getBuilderSetting() const { return m_builderSetting; }
    int getMode() const { return m_mode; }
    int getPolynomialDegree() const { return m_polynomialDegree; }

    // Number of polynomial terms per component for a degree (0 for none).
    static int polynomialTermCount(int degree);

private:
    struct DerivativeRecord {
        Point3 centre; // source point c_j
        Point3 u;      // source tangents
        Point3 v;
        Point3 normal; // target normal m_j
    };

    void logCoefficients(bool tracing) const;

    std::vector<Point3> m_centres;
    std::vector<double> m_coefX;
    std::vector<double> m_coefY;
    std::vector<double> m_coefZ;
    std::vector<DerivativeRecord> m_derivativeRecords;
    std::vector<double> m_derivativeCoefU;
    std::vector<double> m_derivativeCoefV;
    std::array<double, 10> m_polyX{};
    std::array<double, 10> m_polyY{};
    std::array<double, 10> m_polyZ{};
    int m_builderSetting = 0;
    double m_shapeSquared = 0.0;
    int m_mode = 0;
    int m_polynomialDegree = -1;
    bool m_empty = false;
};

} // namespace Flexora
