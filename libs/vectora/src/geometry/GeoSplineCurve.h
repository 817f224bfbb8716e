#pragma once

#include <memory>
#include <vector>

#include <vectora/GeoSplineCurveI.h>

namespace Vectora {

// Piecewise polynomial curve in the power basis, optionally under a stored
// transform matrix: value = a + b s + c s^2 + d s^3 per coordinate with s the
// parameter measured from the segment's start.
class GeoSplineCurve final : public GeoSplineCurveI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // 12 coefficients per segment (a, b, c, d of x, y, z); throws
    // std::bad_exception on a bad dimension, degree, break list or short list.
    GeoSplineCurve(int dimension, int degree, const std::vector<double>& breakPoints,
                   const std::vector<double>& coefficients);
    GeoSplineCurve(const GeoSplineCurve&) = default;
    GeoSplineCurve& operator=(const GeoSplineCurve&) = delete;
    ~GeoSplineCurve() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;
    using GeoCurveFunctionI::evalPoint;
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    int evalPoint(double t, double* point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDerivatives(Point3* rows, double t, int order, int side) const override;

    bool getParameterRange(Numerix::RangeT<double>& range) const override;
    int translate(const double* offset) override;
    int translate(const Point3& offset) override;
    int transform(const Numerix::Matrix3& matrix) override;
    int transform(const Numerix::Matrix4& matrix) override;
    bool getBoundaryBox(const Numerix::RangeT<double>& range, double unused,
                        Numerix::AABBT<double, 3>& box) const override;
    std::unique_ptr<GeoCurveI> clone() const override;

    int getBreakPointCount() const override;
    bool getBreakPoints(std::vector<double>& breakPoints) const override;
    int getDegree() const override;

private:
    // Derivative of the given order (0 to 3) at t, three values, transformed.
    void evaluate(double t, int order, double* out) const;
    // Composes a 3x3 (planar) or 4x4 (spatial) matrix, row by row, with the stored one.
    void compose(const double* matrix);

    int m_dimension;
    int m_degree;
    std::vector<double> m_breakPoints;
    std::vector<double> m_coefficients[3];
    bool m_transformed = false;
    double m_matrix[16] = {};
};

// Segment of a break list that holds t: the first below the first break, the
// last above the last one, otherwise found by halving.
int findBreakSegment(const std::vector<double>& breakPoints, double t);

} // namespace Vectora
