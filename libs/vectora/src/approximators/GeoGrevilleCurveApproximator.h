#pragma once

#include <vector>

#include <vectora/GeoCurveEvaluatorI.h>
#include <vectora/GeoGrevilleCurveApproximatorI.h>
#include <vectora/KnotVectorS.h>

namespace Vectora {

class GeoBSplineCurve;

class GeoGrevilleCurveApproximator final : public GeoGrevilleCurveApproximatorI {
public:
    bool setDistanceTolerance(double tolerance) override;
    bool setAngleTolerance(double angle, int unit) override;
    bool setMaxIterationCount(int count) override;
    void execute(int dimension, const BSplineCurveTemplateS& curveTemplate, GeoCurveEvaluatorI& evaluator,
                 GeoResultCurveI& result) override;
    void execute(const GeoCurveFunctionI& function, const BSplineCurveTemplateS& curveTemplate,
                 GeoResultCurveI& result) override;
    void execute(const GeoCurveFunctionI& function, const Numerix::RangeT<double>& range, GeoResultCurveI& result,
                 SandBox* pool = nullptr) override;

    double getDistanceTolerance() const { return m_tolerance; }
    double getAngleTolerance() const { return m_angleTolerance; }
    int getMaxIterationCount() const { return m_maxIterations; }

    // The refinement loop shared by the curve approximators and generators.
    // The mock-up carries its template's knots on entry and the final curve
    // on return with status 0 or 4.
    static int execute(int maxIterations, GeoCurveEvaluatorI& evaluator, GeoBSplineCurve& mockup,
                       std::vector<bool>& spanFlags, std::vector<double>& checkKnots,
                       std::vector<double>& checkParameters, CurveEvaluationResultS& record);
    static int updateMockupCurve(GeoCurveEvaluatorI& evaluator, GeoBSplineCurve& mockup);
    static int checkPrecision(GeoCurveEvaluatorI& evaluator, GeoBSplineCurve& mockup,
                              const std::vector<double>& checkParameters, const std::vector<bool>& spanFlags,
                              CurveEvaluationResultS& record);
    // Knots with `multiplicity` copies of the middle of every flagged span.
    static void refineKnots(const KnotVectorS& knotVector, const std::vector<bool>& flags, int multiplicity,
                            std::vector<double>& knots);

private:
    // Checks, builds the mock-up, runs the loop and fills the holder.
    void run(int dimension, const BSplineCurveTemplateS& curveTemplate, GeoCurveEvaluatorI& evaluator,
             GeoResultCurveI& result, int degenerateStatus);

    double m_tolerance = 0.01;
    double m_angleTolerance = 0.017453292519943295;
    int m_maxIterations = 16;
};

} // namespace Vectora
