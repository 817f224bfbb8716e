#pragma once

#include <vector>

#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/GeoSurfaceEvaluatorI.h>

namespace Vectora {

class GeoBSplineSurface;

// Sampled uv points of one given curve.
struct EvaluateCurveS {
    const GeoCurveFunctionI* curve = nullptr;
    std::vector<Numerix::PointT<double, 2>> points;
};

class GeoGrevilleSurfaceApproximator final : public GeoGrevilleSurfaceApproximatorI {
public:
    bool setDistanceTolerance(double tolerance) override;
    bool setAngleTolerance(double angle, int unit) override;
    bool setMaxIterationCount(int count) override;
    void setAngleCheckMode(int mode) override { m_angleCheckMode = mode; }
    void execute(GeoSurfaceEvaluatorI& evaluator, const BSplineSurfaceTemplateS& surfaceTemplate,
                 GeoResultSurfaceI& result, const Curves* curves, const Points* points, SandBox* sandbox) override;
    void execute(const GeoSurfaceFunctionI& function, const BSplineSurfaceTemplateS& surfaceTemplate,
                 GeoResultSurfaceI& result, const Curves* curves, const Points* points, SandBox* sandbox) override;
    void execute(const GeoSurfaceFunctionI& function, const Numerix::AABBT<double, 2>& uvBox,
                 GeoResultSurfaceI& result, const Curves* curves, const Points* points, SandBox* sandbox) override;
    void execute(const GeoSurfaceFunctionI& function, const Numerix::RangeT<double>& uRange,
                 const Numerix::RangeT<double>& vRange, GeoResultSurfaceI& result, const Curves* curves,
                 const Points* points, SandBox* sandbox) override;

    // The two-direction refinement loop shared with the surface generators.
    static int execute(int maxIterations, GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& mockup,
                       std::vector<bool>& uFlags, std::vector<bool>& vFlags, std::vector<double>& uCheckKnots,
                       std::vector<double>& vCheckKnots, std::vector<double>& uCheckParameters,
                       std::vector<double>& vCheckParameters, SurfaceEvaluationResultS& record, const Points* points,
                       const std::vector<EvaluateCurveS>& curves);
    static int updateMockupSurface(GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& mockup);
    static int checkPrecision(GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& mockup,
                              const std::vector<double>& uCheckParameters, const std::vector<double>& vCheckParameters,
                              const std::vector<bool>& uFlags, const std::vector<bool>& vFlags,
                              SurfaceEvaluationResultS& record, const Points* points,
                              const std::vector<EvaluateCurveS>& curves);
    static int getEvaluteCurveInfomations(const GeoSurfaceFunctionI& surface, const Curves& curves,
                                          std::vector<EvaluateCurveS>& sampled, SandBox* sandbox);
    static int getEvaluteCurveInfomations(const GeoSurfaceEvaluatorI& evaluator, const Curves& curves,
                                          std::vector<EvaluateCurveS>& sampled, SandBox* sandbox);
    // The same sampling traced under another operation's name.
    static int sampleCurves(const wchar_t* traceName, const GeoSurfaceFunctionI& surface, const Curves& curves,
                            std::vector<EvaluateCurveS>& sampled, SandBox* sandbox);

private:
    // Builds the mock-up, samples the curves, runs the loop and fills the holder.
    void run(GeoSurfaceEvaluatorI& evaluator, const BSplineSurfaceTemplateS& surfaceTemplate,
             GeoResultSurfaceI& result, const Curves* curves, const Points* points, SandBox* sandbox,
             const GeoSurfaceFunctionI* function, bool fromRanges);

    double m_tolerance = 0.01;
    double m_angleTolerance = 0.017453292519943295;
    int m_maxIterations = 16;
    int m_angleCheckMode = 0;
};

} // namespace Vectora
