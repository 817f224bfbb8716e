#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <vector>

namespace Vectora {
class GeoPlaneI;
}

namespace Facetta {

// A light 2D polyline holding its points by value and the unit direction of
// every segment. Closed when the first and last points are exactly equal.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT Poly2DPolyLineI {
public:
    using Point2 = Numerix::PointT<double, 2>;

    virtual ~Poly2DPolyLineI() = default;
    virtual int getNumberOfPoints() const = 0;
    virtual int getPoint(int index, Point2& point) const = 0;
    virtual int getDirection(int index, Point2& direction) const = 0;
    virtual int getPoints(std::vector<Point2>& points) const = 0;
    // Inserts after index.
    virtual int insertPoint(int index, const Point2& point, bool check) = 0;
    virtual int addPoint(const Point2& point, bool check) = 0;
    virtual int setPoint(int index, const Point2& point) = 0;
    virtual int deletePoint(int index) = 0;
    virtual void clear() = 0;
    virtual int reverse() = 0;
    // Side of the nearest segment whose span holds the point; -19 when none.
    virtual int getSide(const Point2& point, bool& left) const = 0;
    // Moves every point to its left by the distance, mitring inner corners.
    virtual int offset(double distance) = 0;
    virtual bool isClosed() const = 0;
    virtual bool isCounterClockwise() const = 0;

    // Makers; null on any failure.
    static Poly2DPolyLineI* create2DPolyLine();
    static Poly2DPolyLineI* create2DPolyLine(const std::vector<Point2>& points);
    // The points as (u, v) parameters of the plane.
    static Poly2DPolyLineI* create2DPolyLine(const Vectora::GeoPlaneI& plane,
                                             const std::vector<Numerix::PointT<double, 3>>& points);
    static Poly2DPolyLineI* create2DPolyLine(const Poly2DPolyLineI& source);
};

} // namespace Facetta
