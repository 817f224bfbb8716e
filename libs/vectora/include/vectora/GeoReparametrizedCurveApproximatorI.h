#pragma once

#include <memory>

#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveFunctionI;
class GeoResultCurveI;

// Replaces a stretch of a curve by a cubic B-spline parametrised by the chord
// length of adaptively placed samples, within a distance tolerance. The
// holder receives the curve and the status (0 met, 4 handed out unmet,
// negative none).
class VECTORA_EXPORT GeoReparametrizedCurveApproximatorI {
public:
    virtual ~GeoReparametrizedCurveApproximatorI();
    // Stored only; no operation reads it.
    virtual void setMode(int mode) = 0;
    // False (nothing stored) for a value <= 0.
    virtual bool setDistanceTolerance(double tolerance) = 0;
    virtual bool setMaxPassCount(int limit) = 0;
    virtual void execute(const GeoCurveFunctionI& curve, const double* range, GeoResultCurveI& result) = 0;

    // Empty when the allocation fails.
    static std::unique_ptr<GeoReparametrizedCurveApproximatorI> create();
};

} // namespace Vectora
