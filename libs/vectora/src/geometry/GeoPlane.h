#pragma once

#include <vectora/GeoPlaneI.h>

namespace Vectora {

// Plane through an origin with a unit normal; (u, v) parameters once a u or v
// axis is given: P(u, v) = origin + u U + v V.
class GeoPlane final : public GeoPlaneI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Origin 0, normal (0, 0, 1), axes unset.
    GeoPlane();
    // The normal is normalised when it can be, else kept as given; axes unset.
    GeoPlane(const Point3& origin, const Point3& normal);
    // Throws std::bad_exception when the normal or the u direction is too short.
    GeoPlane(const double* origin, const double* normal, const double* uDirection);

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;
    using GeoSurfaceFunctionI::evalPoint;
    using GeoSurfaceFunctionI::evalDeriv1;
    using GeoSurfaceFunctionI::evalDeriv2;
    using GeoSurfaceFunctionI::evalDeriv3;
    using GeoSurfaceFunctionI::getCurvature;
    using GeoSurfaceFunctionI::evalNormal;
    int evalPoint(double u, double v, double* point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int vSide) const override;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;

    bool getParameterBox(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const override;
    int transform(const Numerix::Matrix4& matrix) override;
    std::unique_ptr<GeoSurfaceI> clone() const override;

    void getOrigin(double* origin) const override;
    const Point3& getOrigin() const override;
    void getNormal(double* normal) const override;
    const Point3& getNormal() const override;
    bool getAxes(double* uAxis, double* vAxis) const override;
    bool getAxes(Point3& uAxis, Point3& vAxis) const override;
    int getIntersectionParameter(const Point3& point, const Point3& direction, double* uv) const override;
    int getParameter(const Point3& point, double* uv) const override;
    int getParameter(const Point3& point, double& u, double& v) const override;
    bool projectPoint(const Point3& point, Point3& projected) const override;
    bool projectPoint(Point3& point) const override;
    void setOrigin(const double* origin) override;
    void setOrigin(const Point3& origin) override;
    bool setNormal(const double* normal) override;
    bool setNormal(const Point3& normal) override;
    bool setUAxis(const double* direction, bool check) override;
    bool setUAxis(const Point3& direction, bool check) override;
    bool setVAxis(const double* direction, bool check) override;
    bool setVAxis(const Point3& direction, bool check) override;
    int reverse(int direction) override;
    int getDirectionComponents(const Point3& direction, double* uv) const override;

private:
    Point3 m_origin;
    Point3 m_normal;
    Point3 m_uAxis;
    Point3 m_vAxis;
    int m_dimension;
    bool m_axesSet;
};

} // namespace Vectora
