#pragma once

#include <memory>
#include <vector>

#include <numerix/PointT.h>
#include <numerix/RealValuedFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Makes a smooth function y = f(x) through samples (x, value), some with a
// prescribed slope direction: a chain of cubic Bezier segments, one between
// each pair of neighbouring samples, with continuous tangents.
class VECTORA_EXPORT GeoSingleValuedFunctionGeneratorI {
public:
    using Point2 = Numerix::PointT<double, 2>;

    virtual ~GeoSingleValuedFunctionGeneratorI();
    virtual bool addPoint(double x, double value, const Point2& direction) = 0;
    virtual bool addPoint(double x, double value) = 0;
    // False, adding nothing, when the list sizes differ.
    virtual bool addPoints(const std::vector<double>& x, const std::vector<double>& values,
                           const std::vector<Point2>& directions) = 0;
    virtual bool addPoints(const std::vector<double>& x, const std::vector<double>& values) = 0;
    // 1: horizontal tangent at the sample of smallest (start) or largest (end)
    // x; any other value: no condition.
    virtual void setStartCondition(int condition) = 0;
    virtual void setEndCondition(int condition) = 0;
    // Horizontal tangents at inner samples that are local extrema.
    virtual void setExtremumFlattening(bool on) = 0;
    virtual void clearPoints() = 0;
    // 0 and the function; -2 fewer than two samples; -99 the function could
    // not be made. The pointer changes only on success.
    virtual int generate(std::unique_ptr<Numerix::RealValuedFunctionI>& function) = 0;

    // Null when the allocation fails.
    static GeoSingleValuedFunctionGeneratorI* createSingleValuedFunctionGenerator();
};

} // namespace Vectora
