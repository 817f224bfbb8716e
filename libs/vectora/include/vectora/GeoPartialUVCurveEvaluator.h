#pragma once

#include <numerix/RangeT.h>
#include <vectora/GeoCurveEvaluatorI.h>

namespace Vectora {

class GeoCurveFunctionI;
class GeoSurfaceFunctionI;

// Samples a uv curve for a uv B-spline fit that is judged in space: the
// points are the uv points, the precision is measured on the surface.
class VECTORA_EXPORT GeoPartialUVCurveEvaluator : public GeoCurveEvaluatorI {
public:
    GeoPartialUVCurveEvaluator(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                               const GeoSurfaceFunctionI& surface);

    bool setDistanceTolerance(double tolerance);
    // The part of the curve the owner replaces; not read by the evaluation.
    const Numerix::RangeT<double>& getRange() const { return m_range; }
    void setRange(const Numerix::RangeT<double>& range) { m_range = range; }

    // -50 when the curve fails, -101 when two consecutive samples coincide.
    int getPoints(const std::vector<double>& parameters,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double t, double* point) const override;
    int evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                      const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const override;

private:
    const GeoCurveFunctionI* m_uvCurve;
    Numerix::RangeT<double> m_range;
    const GeoSurfaceFunctionI* m_surface;
    double m_tolerance = 0.01;
};

} // namespace Vectora
