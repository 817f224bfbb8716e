#pragma once

#include <vectora/GeoCurveEvaluatorI.h>

namespace Vectora {

class GeoCurveFunctionI;

// Samples one curve function (not owned; must outlive the evaluator).
class VECTORA_EXPORT GeoCurveEvaluator : public GeoCurveEvaluatorI {
public:
    explicit GeoCurveEvaluator(const GeoCurveFunctionI& curve);

    bool setDistanceTolerance(double tolerance);
    double getDistanceTolerance() const { return m_tolerance; }

    // Above 100 parameters the points are evaluated on all hardware threads.
    int getPoints(const std::vector<double>& parameters,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double t, double* point) const override;
    int evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                      const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const override;

private:
    const GeoCurveFunctionI* m_curve;
    int m_dimension;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
};

} // namespace Vectora
