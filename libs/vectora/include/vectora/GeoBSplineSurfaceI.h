#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/KnotVectorS.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Tensor-product B-spline surface in space (kind code 10). The control point
// of u index i and v index j is number j * nu + i. Directions: 0 u, 1 v. Its
// own operations follow clone of GeoSurfaceI, in this order.
class VECTORA_EXPORT GeoBSplineSurfaceI : public GeoSurfaceI {
public:
    ~GeoBSplineSurfaceI() override;

    virtual int getControlPointCount(int direction) const = 0;
    virtual int getTotalControlPointCount() const = 0;
    // Direction 0: the nv points of u index `index`; 1: the nu points of v
    // index `index`. False (list cleared) for an index out of range.
    virtual bool getControlPointLine(int direction, int index,
                                     std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    virtual bool getControlPoints(std::vector<Numerix::PointT<double, 3>>& points) const = 0;
    virtual bool getControlPoint(int index, Numerix::PointT<double, 3>& point) const = 0;
    virtual bool setControlPoint(int index, const Numerix::PointT<double, 3>& point) = 0;
    virtual bool isRational() const = 0;
    virtual bool getWeights(std::vector<double>& weights) const = 0;
    virtual int getDegree(int direction) const = 0;
    virtual bool getKnotVector(int direction, KnotVectorS& knotVector) const = 0;
    virtual bool getKnots(int direction, std::vector<double>& knots) const = 0;
    virtual int getSpanCount(int direction) const = 0;
    virtual bool getDistinctKnots(int direction, std::vector<double>& knots) const = 0;
    virtual bool getDistinctKnotMultiplicities(int direction, std::vector<int>& multiplicities) const = 0;
    // The smaller of the u and v continuity, 0 to 3.
    virtual int getContinuity() const = 0;
    virtual bool getGrevilleParameters(int direction, std::vector<double>& parameters) const = 0;
};

} // namespace Vectora
