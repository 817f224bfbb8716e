#pragma once

#include <memory>
#include <vector>

#include <numerix/PointT.h>
#include <vectora/GeoCurvePointInterpolatorIT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoBSplineCurveI;

// Cubic B-spline curves through given points: once (open, or closed when the
// ends meet within the tolerance), or adaptively, inserting the caller's
// points until the curve passes within the tolerance of each.
class VECTORA_EXPORT GeoInterpolatedCurveGeneratorI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~GeoInterpolatedCurveGeneratorI();
    virtual bool setTolerance(double tolerance) = 0;
    virtual int generateAdaptively(GeoCurvePointInterpolatorIT<double, 3>& interpolator, std::vector<Point3>& points,
                                   std::vector<int>& indices, std::vector<double>& parameters,
                                   std::unique_ptr<GeoBSplineCurveI>& curve, int passLimit) = 0;
    virtual int generate(const std::vector<Point2>& points, const std::vector<int>& indices, double* range,
                         std::unique_ptr<GeoBSplineCurveI>& curve, const double* startTangent = nullptr,
                         const double* endTangent = nullptr) = 0;
    virtual int generate(const std::vector<Point2>& points, double* range, std::unique_ptr<GeoBSplineCurveI>& curve,
                         const double* startTangent = nullptr, const double* endTangent = nullptr) = 0;
    virtual int generate(const std::vector<Point3>& points, const std::vector<int>& indices, double* range,
                         std::unique_ptr<GeoBSplineCurveI>& curve, const double* startTangent = nullptr,
                         const double* endTangent = nullptr) = 0;
    virtual int generate(const std::vector<Point3>& points, double* range, std::unique_ptr<GeoBSplineCurveI>& curve,
                         const double* startTangent = nullptr, const double* endTangent = nullptr) = 0;

    // Null when the allocation fails.
    static GeoInterpolatedCurveGeneratorI* createInterpolatedCurveGenerator();
};

} // namespace Vectora
