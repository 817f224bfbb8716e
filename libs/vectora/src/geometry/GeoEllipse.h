#pragma once

#include <vectora/GeoEllipseI.h>

namespace Vectora {

// Ellipse P(t) = centre + a cos t M + b sin t m in 2D or 3D.
class GeoEllipse final : public GeoEllipseI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Centre 0, axes x and y, radii 1 and 1.
    explicit GeoEllipse(int dimension);
    // Throws std::bad_exception when an axis cannot be normalised.
    GeoEllipse(int dimension, const double* center, const double* majorAxis, const double* minorAxis,
               double majorRadius, double minorRadius);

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

    void getCenter(Point3& center) const override;
    const Point3& getCenter() const override;
    bool getNormal(Point3& normal) const override;
    Point3 getNormal() const override;
    double getMajorRadius() const override;
    double getMinorRadius() const override;
    void getMajorAxis(Point3& axis) const override;
    const Point3& getMajorAxis() const override;
    void getMinorAxis(Point3& axis) const override;
    const Point3& getMinorAxis() const override;
    void setCenter(const double* center) override;
    void setCenter(const Point3& center) override;
    bool setMajorAxis(const double* axis) override;
    bool setMajorAxis(const Point3& axis) override;
    bool setMinorAxis(const double* axis) override;
    bool setMinorAxis(const Point3& axis) override;
    bool setMajorRadius(double radius) override;
    bool setMinorRadius(double radius) override;

private:
    int componentCount() const { return m_dimension == 2 ? 2 : 3; }
    void write(double cm, double cn, double* out) const;
    bool setAxis(const double* axis, Point3& target) const;

    Point3 m_center;
    Point3 m_major;
    Point3 m_minor;
    double m_majorRadius;
    double m_minorRadius;
    int m_dimension;
};

} // namespace Vectora
