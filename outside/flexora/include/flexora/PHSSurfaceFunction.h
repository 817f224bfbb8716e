#pragma once

#include <vector>

#include <flexora/FlexoraExport.h>
#include <numerix/PointT.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Flexora {

class SurfaceDerivativeConstraintStorageI;

// Parametric surface S(u, v) = sum_i r_i^3 w_i + p(u, v), r_i the distance of
// (u, v) from centre i, w_i a weight triple and p a polynomial of degree -1
// (none), 0, 1 or 2 per coordinate over the monomials 1, u, v, uv, u^2, v^2.
// Evaluates points, first derivatives and normals; higher orders give -100.
//
// The coefficients come as a column-major matrix of N + m triples (N centres,
// m polynomial terms): radial weights first, then polynomial coefficients.
// With exactly three columns row i is triple i, otherwise column i is.
// Triples or components missing from a smaller matrix count as 0.
class FLEXORA_EXPORT PHSSurfaceFunction final : public Vectora::GeoSurfaceFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;

    // Centres are the parameters of the storage's constraints of order 0 or
    // more, in id order; the polynomial is linear.
    PHSSurfaceFunction(const SurfaceDerivativeConstraintStorageI& storage, int rows, int cols,
                       const double* coefficients);
    // Degrees outside -1..2 are taken as the nearest of them.
    PHSSurfaceFunction(int degree, const std::vector<Point2>& centres, int rows, int cols,
                       const double* coefficients);

    void log(LoggerI& logger, ELogLevel level) const override;
    ~PHSSurfaceFunction() override;

    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(Vectora::ESurfaceParameter direction, int* kind,
                        Numerix::RangeT<double>* period) const override;

    int evalPoint(double u, double v, double* point) const override;
    int evalPoint(double u, double v, Point3& point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv1(double u, double v, Point3& p, Point3& su, Point3& sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu, Point3& suv, Point3& svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu, Point3& suv, Point3& svv,
                   Point3& suuu, Point3& suuv, Point3& suvv, Point3& svvv, int uSide, int vSide) const override;
    // Order 0: the point; order 1: point, Su, Sv; other orders -3.
    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int vSide) const override;
    // Unit Su x Sv; -101 with the unnormalised product when its length is below 1e-14.
    int evalNormal(double u, double v, double* normal) const override;
    int evalNormal(double u, double v, Point3& normal) const override;

private:
    void setCoefficients(int rows, int cols, const double* coefficients);
    void evaluate(double u, double v, double* p, double* su, double* sv) const;

    int m_degree = -1;
    std::vector<Point2> m_centres;
    std::vector<double> m_weights[3];      // radial weights per coordinate
    std::vector<double> m_polynomial[3];   // polynomial coefficients per coordinate
};

} // namespace Flexora
