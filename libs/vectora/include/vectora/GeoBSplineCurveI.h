#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/KnotVectorS.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Planar or spatial B-spline curve, rational or not, clamped or not, open or
// periodic (kind code 5). Its own operations follow clone of GeoCurveI, in
// this order.
class VECTORA_EXPORT GeoBSplineCurveI : public GeoCurveI {
public:
    ~GeoBSplineCurveI() override;

    virtual int getControlPointCount() const = 0;
    virtual bool getControlPoints(std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    // False for an index out of range; copies x and y, and z only in 3D.
    virtual bool getControlPoint(int index, Numerix::PointT<double, 3>& point) const = 0;
    // False for an index out of range; stores all three coordinates.
    virtual bool setControlPoint(int index, const Numerix::PointT<double, 3>& point) = 0;
    virtual bool isRational() const = 0;
    // False when not rational.
    virtual bool getWeights(std::vector<double>& weights) const = 0;
    virtual int getDegree() const = 0;
    virtual bool getKnotVector(KnotVectorS& knotVector) const = 0;
    virtual bool getKnots(std::vector<double>& knots) const = 0;
    // Number of distinct knot values - 1.
    virtual int getSpanCount() const = 0;
    virtual bool getDistinctKnots(std::vector<double>& knots) const = 0;
    virtual bool getDistinctKnotMultiplicities(std::vector<int>& multiplicities) const = 0;
    // end 0: start, 1: end.
    virtual bool isClamped(int end) const = 0;
    // 0 to 3.
    virtual int getContinuity() const = 0;
    virtual bool getGrevilleParameters(std::vector<double>& parameters) const = 0;
    // False, changing nothing, on a count mismatch; clears the rational flag.
    virtual bool setKnotVectorAndControlPoints(const KnotVectorS& knotVector,
                                               const std::vector<Numerix::PointT<double, 3>>& points) = 0;
};

} // namespace Vectora
