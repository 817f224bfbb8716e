#pragma once

#include <vectora/GeoCircleI.h>

namespace Vectora {

// Circle P(t) = centre + r cos t X + r sin t Y with Y = normal x X, in 2D or
// 3D. Unset (every evaluation -2) until a reference direction is given.
class GeoCircle final : public GeoCircleI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Centre 0, normal (0, 0, 1), radius 1, reference directions unset.
    explicit GeoCircle(int dimension);
    // 3D circle; throws std::bad_exception when the normal or the reference
    // direction cannot be normalised or X is parallel to the normal.
    GeoCircle(const double* center, const double* normal, const double* referenceDirection, double radius);
    // 2D circle; throws std::bad_exception when the direction is too short.
    GeoCircle(const double* center, const double* referenceDirection, double radius);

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
    void getNormal(Point3& normal) const override;
    const Point3& getNormal() const override;
    double getRadius() const override;
    double getDiameter() const override;
    bool getReferenceDirection(double* direction) const override;
    bool getReferenceDirection(Point3& direction) const override;
    bool getSecondDirection(double* direction) const override;
    bool getSecondDirection(Point3& direction) const override;
    void setCenter(const double* center) override;
    void setCenter(const Point3& center) override;
    bool setNormal(const double* normal) override;
    bool setNormal(const Point3& normal) override;
    bool setReferenceDirection(const double* direction, bool checkPerpendicular) override;
    bool setReferenceDirection(const Point3& direction, bool checkPerpendicular) override;
    bool setRadius(double radius) override;

private:
    int componentCount() const { return m_dimension == 2 ? 2 : 3; }
    // Writes r (cx X + cy Y) with as many components as the dimension.
    void write(double cx, double cy, double* out) const;

    Point3 m_center;
    Point3 m_normal;
    Point3 m_x;
    Point3 m_y;
    double m_radius;
    int m_dimension;
    bool m_referenceSet;
};

} // namespace Vectora
