#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoBSplineSurfaceI;

// What the measurements of a surface approximation found: failing cells are
// marked by their spans and given a split direction.
struct SurfaceEvaluationResultS {
    bool isWithinTolerance = true;
    double maxSquaredDistance = 0.0;
    Numerix::PointT<double, 3> worstPoint{0.0, 0.0, 0.0};
    std::vector<bool> checkedUSpans;
    std::vector<bool> checkedVSpans;
    std::vector<bool> uSpansToSplit;
    std::vector<bool> vSpansToSplit;
};

// The source an approximator samples a surface from, and the judge of its
// approximations. The order of the operations is part of the contract.
class VECTORA_EXPORT GeoSurfaceEvaluatorI {
public:
    virtual ~GeoSurfaceEvaluatorI();
    // Grid of points, u fastest: (u[i], v[j]) at i + j * nu.
    virtual int getPoints(const std::vector<double>& u, const std::vector<double>& v,
                          std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    virtual int getPoint(double u, double v, double* point) const = 0;
    // Measures at each listed (u, v).
    virtual int evalPrecision(const GeoBSplineSurfaceI& approximation,
                              const std::vector<Numerix::PointT<double, 2>>& uvPoints,
                              const std::vector<bool>& uSpanFlags, const std::vector<bool>& vSpanFlags,
                              SurfaceEvaluationResultS& result) const = 0;
    // Measures at every (u[i], v[j]).
    virtual int evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<double>& u,
                              const std::vector<double>& v, const std::vector<bool>& uSpanFlags,
                              const std::vector<bool>& vSpanFlags, SurfaceEvaluationResultS& result) const = 0;
};

} // namespace Vectora
