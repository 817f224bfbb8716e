#pragma once

#include <memory>
#include <vector>

#include <numerix/BVHPointTreeT.h>
#include <vectora/GeoProjectedCurveFunctionI.h>

namespace Vectora {

// Projection of a 3D curve onto a plane (mode 0) or to the nearest point of a
// surface (mode 1). Mode 1 starts each Newton projection from the nearest
// sample of a grid over the uv box, found through a point tree. Exported so
// that the tests can read the samples.
class VECTORA_EXPORT GeoProjectedCurveFunction final : public GeoProjectedCurveFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;

    GeoProjectedCurveFunction();
    ~GeoProjectedCurveFunction() override;
    // The tree refers to the sample list, so the object is not copied.
    GeoProjectedCurveFunction(const GeoProjectedCurveFunction&) = delete;
    GeoProjectedCurveFunction& operator=(const GeoProjectedCurveFunction&) = delete;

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

    void setProjectionMode(int mode) override;
    void setProjectionDirection(const Point3& direction, bool unchanged) override;
    void setOutputParameter(bool outputParameter) override;
    bool setTolerance(double tolerance) override;
    bool setSurface(const GeoSurfaceFunctionI* surface, const Numerix::AABBT<double, 2>& uvBox) override;
    bool setCurve(const GeoCurveFunctionI* curve) override;
    void prepare() override;

    // Read access for checks of the sampling.
    const std::vector<Point2>& getSampleParameters() const { return m_sampleParameters; }
    const std::vector<Point3>& getSamplePoints() const { return m_samplePoints; }
    bool isPrepared() const { return m_built; }

private:
    int projectOntoPlane(const Point3& q, double* out) const;
    int projectOntoSurface(const Point3& q, double* out) const;

    const GeoSurfaceFunctionI* m_surface = nullptr;
    Numerix::AABBT<double, 2> m_uvBox;
    const GeoCurveFunctionI* m_curve = nullptr;
    int m_mode = 0;
    Point3 m_direction;
    double m_tolerance = 0.01;
    bool m_outputParameter = false;
    bool m_built = false;
    std::vector<Point2> m_sampleParameters;
    std::vector<Point3> m_samplePoints;
    std::unique_ptr<Numerix::BVHPointTreeT<double, 3>> m_tree;
};

} // namespace Vectora
