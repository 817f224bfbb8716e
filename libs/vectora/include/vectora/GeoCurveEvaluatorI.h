#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoBSplineCurveI;

// What one measurement of a curve approximation found. The caller resets it
// before a pass; evaluators only add to it.
struct CurveEvaluationResultS {
    bool isWithinTolerance = true;
    double maxSquaredDistance = 0.0;
    Numerix::PointT<double, 3> worstPoint{0.0, 0.0, 0.0};
    std::vector<bool> spansToRefine;
};

// The source an approximator samples a curve from, and the judge of its
// approximations. The order of the operations is part of the contract.
class VECTORA_EXPORT GeoCurveEvaluatorI {
public:
    virtual ~GeoCurveEvaluatorI();
    // One point per parameter, at the same index.
    virtual int getPoints(const std::vector<double>& parameters,
                          std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    virtual int getPoint(double t, double* point) const = 0;
    // Measures the approximation at the samples that fall into flagged spans.
    virtual int evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                              const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const = 0;
};

} // namespace Vectora
