#pragma once

#include <vectora/GeoConicSectionCurveI.h>

#include "geometry/detail/ConicClassifier.h"

namespace Vectora {

// Conic given by its implicit equation in its own plane, evaluated through the
// parametric form of its class in canonical position; translations and
// transforms accumulate in a stored affine matrix applied last.
class GeoConicSectionCurve final : public GeoConicSectionCurveI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Throws std::bad_exception when the coefficients describe no ellipse,
    // hyperbola or parabola. zOffset may be null; read for a 3D curve only.
    GeoConicSectionCurve(int dimension, const double* coefficients, const double* zOffset);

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

    int getForm() const override;

private:
    // Canonical point or derivative, placed in the curve's plane.
    void planar(double t, bool derivative, double& x, double& y) const;
    void compose(const double* matrix);

    int m_dimension;
    int m_form;
    double m_p[4];
    double m_zOffset;
    bool m_hasTransform;
    double m_transform[16];
    detail::ConicCanonicalForm m_placement;
};

} // namespace Vectora
