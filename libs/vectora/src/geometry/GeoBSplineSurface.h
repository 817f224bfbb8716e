#pragma once

#include <memory>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/KnotVectorS.h>

namespace Vectora {

// Tensor-product B-spline surface; control point (i, j) is number j * nu + i.
// Each direction may be periodic with the representation of the curves.
class GeoBSplineSurface final : public GeoBSplineSurfaceI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // A single quintic patch with zero control points over the box or ranges.
    explicit GeoBSplineSurface(const Numerix::AABBT<double, 2>& box);
    GeoBSplineSurface(const Numerix::RangeT<double>& uRange, const Numerix::RangeT<double>& vRange);
    GeoBSplineSurface(int uDegree, int vDegree, const std::vector<double>& uKnots, const std::vector<double>& vKnots);
    // Throws std::bad_exception when the control point count is not nu * nv.
    GeoBSplineSurface(int uDegree, int vDegree, bool uPeriodic, bool vPeriodic, const std::vector<double>& uKnots,
                      const std::vector<double>& vKnots, const std::vector<Point3>& controlPoints, bool dropRepeated);
    GeoBSplineSurface(int uDegree, int vDegree, bool uPeriodic, bool vPeriodic, const std::vector<double>& uKnots,
                      const std::vector<double>& vKnots, const std::vector<Point3>& controlPoints,
                      const std::vector<double>& weights, bool dropRepeated);
    GeoBSplineSurface(const GeoBSplineSurface& other) = default;
    GeoBSplineSurface& operator=(const GeoBSplineSurface&) = delete;
    ~GeoBSplineSurface() override;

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
    int evalPoint(double u, double v, double* point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int vSide) const override;

    bool getParameterBox(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const override;
    int transform(const Numerix::Matrix4& matrix) override;
    std::unique_ptr<GeoSurfaceI> clone() const override;

    int getControlPointCount(int direction) const override;
    int getTotalControlPointCount() const override;
    bool getControlPointLine(int direction, int index, std::vector<Point3>& points) const override;
    bool getControlPoints(std::vector<Point3>& points) const override;
    bool getControlPoint(int index, Point3& point) const override;
    bool setControlPoint(int index, const Point3& point) override;
    bool isRational() const override;
    bool getWeights(std::vector<double>& weights) const override;
    int getDegree(int direction) const override;
    bool getKnotVector(int direction, KnotVectorS& knotVector) const override;
    bool getKnots(int direction, std::vector<double>& knots) const override;
    int getSpanCount(int direction) const override;
    bool getDistinctKnots(int direction, std::vector<double>& knots) const override;
    bool getDistinctKnotMultiplicities(int direction, std::vector<int>& multiplicities) const override;
    int getContinuity() const override;
    bool getGrevilleParameters(int direction, std::vector<double>& parameters) const override;

    // Non-rational data for the approximators: false, changing nothing, when
    // the point count is not the product of the two control point counts.
    bool setKnotVectorsAndControlPoints(const KnotVectorS& u, const KnotVectorS& v,
                                        const std::vector<Point3>& controlPoints);

private:
    // Entries (order + 1)(order + 2) / 2 of total order `order`; -50 beyond the limits.
    int evaluate(double u, double v, int order, Point3* entries) const;
    const KnotVectorS& knotVector(int direction) const { return direction == 0 ? m_u : m_v; }
    int nu() const { return m_u.getControlPointCount(); }
    int nv() const { return m_v.getControlPointCount(); }

    bool m_rational = false;
    KnotVectorS m_u;
    KnotVectorS m_v;
    std::vector<Point3> m_controlPoints;
    std::vector<double> m_weights;
};

} // namespace Vectora
