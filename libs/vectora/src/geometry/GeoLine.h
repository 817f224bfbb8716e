#pragma once

#include <vectora/GeoLineI.h>

namespace Vectora {

// Unbounded straight line P(t) = origin + t direction in 2D or 3D.
class GeoLine final : public GeoLineI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Through the origin along x.
    explicit GeoLine(int dimension);
    // Throws std::bad_exception when the direction cannot be normalised.
    GeoLine(int dimension, const double* origin, const double* direction);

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

    void getOrigin(Point3& origin) const override;
    const Point3& getOrigin() const override;
    void getDirection(Point3& direction) const override;
    const Point3& getDirection() const override;
    void setOrigin(const Point3& origin) override;
    bool setDirection(const Point3& direction, bool unchanged) override;

private:
    bool validDimension() const { return m_dimension == 2 || m_dimension == 3; }
    int componentCount() const { return m_dimension == 2 ? 2 : 3; }

    Point3 m_origin;
    Point3 m_direction;
    int m_dimension;
};

} // namespace Vectora
