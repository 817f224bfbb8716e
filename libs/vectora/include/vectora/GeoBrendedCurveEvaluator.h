#pragma once

#include <vector>

#include <numerix/AABBT.h>
#include <numerix/EDirection.h>
#include <numerix/RangeT.h>
#include <vectora/GeoCurveEvaluatorI.h>

namespace Vectora {

class GeoCurveFunctionI;

// Samples one curve made of several curve functions that run side by side
// (the same boundary held by neighbouring faces): its point is the mean of
// the leading curve's point and the nearest points of the others. Can refuse
// curves that drift apart and approximations that burst out of the samples.
class VECTORA_EXPORT GeoBrendedCurveEvaluator : public GeoCurveEvaluatorI {
public:
    GeoBrendedCurveEvaluator();
    // Throws std::bad_exception when the three lengths differ.
    GeoBrendedCurveEvaluator(const std::vector<const GeoCurveFunctionI*>& curves,
                             const std::vector<Numerix::RangeT<double>>& ranges,
                             const std::vector<Numerix::EDirection>& directions);
    GeoBrendedCurveEvaluator(const GeoBrendedCurveEvaluator& other);
    GeoBrendedCurveEvaluator& operator=(const GeoBrendedCurveEvaluator& other);
    ~GeoBrendedCurveEvaluator() override;

    bool set(const std::vector<const GeoCurveFunctionI*>& curves, const std::vector<Numerix::RangeT<double>>& ranges,
             const std::vector<Numerix::EDirection>& directions);
    bool setDistanceTolerance(double tolerance);
    bool enableDistanceThreshold(bool on, double threshold);
    void enableBurstCheck(bool on);

    int getPoints(const std::vector<double>& parameters,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double t, double* point) const override;
    int evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                      const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const override;

private:
    double convertParameter(double t) const;
    // The blended point; every contributing point grows `box` when given.
    int blendedPoint(double t, double* out, Numerix::AABBT<double, 3>* box) const;

    std::vector<const GeoCurveFunctionI*> m_curves;
    std::vector<Numerix::RangeT<double>> m_ranges;
    std::vector<Numerix::EDirection> m_directions;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
    bool m_thresholdEnabled = false;
    double m_threshold = 0.01;
    double m_squaredThreshold = 1e-4;
    bool m_burstCheck = false;
    mutable Numerix::AABBT<double, 3> m_burstBox{Numerix::PointT<double, 3>(0.0, 0.0, 0.0),
                                                 Numerix::PointT<double, 3>(0.0, 0.0, 0.0)};
};

} // namespace Vectora
