#pragma once

#include <numerix/AABBT.h>
#include <vectora/EFixParameterType.h>
#include <vectora/GeoCurveEvaluatorI.h>

namespace Vectora {

class GeoCurveFunctionI;
class GeoSurfaceFunctionI;

// Samples the space curve S(c(t)) of a 2D curve c in a surface's parameter
// plane; can refuse approximations that burst out of the sampled region.
class VECTORA_EXPORT Geo3DCurveEvaluator : public GeoCurveEvaluatorI {
public:
    Geo3DCurveEvaluator(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface);

    bool setDistanceTolerance(double tolerance);
    void enableBurstCheck(bool on) { m_burstCheck = on; }

    // -101 when two consecutive samples coincide.
    int getPoints(const std::vector<double>& parameters,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double t, double* point) const override;
    int evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                      const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const override;

private:
    int pointAt(double t, double* point) const;

    const GeoCurveFunctionI* m_uvCurve;
    const GeoSurfaceFunctionI* m_surface;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
    bool m_burstCheck = false;
    mutable Numerix::AABBT<double, 3> m_burstBox{Numerix::PointT<double, 3>(0.0, 0.0, 0.0),
                                                 Numerix::PointT<double, 3>(0.0, 0.0, 0.0)};
};

// Samples an iso-parameter curve of a surface and compares approximations
// at equal parameters.
class VECTORA_EXPORT Geo3DUVFixedCurveEvaluator : public GeoCurveEvaluatorI {
public:
    Geo3DUVFixedCurveEvaluator(EFixParameterType type, double fixedValue, const GeoSurfaceFunctionI& surface);

    bool setDistanceTolerance(double tolerance);

    int getPoints(const std::vector<double>& parameters,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double t, double* point) const override;
    int evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                      const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const override;

private:
    EFixParameterType m_type;
    double m_fixed;
    const GeoSurfaceFunctionI* m_surface;
    double m_squaredTolerance = 1e-4;
};

} // namespace Vectora
