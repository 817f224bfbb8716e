#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/AABBT.h>
#include <numerix/LoggableI.h>
#include <numerix/PointT.h>

namespace Vectora {

// A set of uv polylines (the first two coordinates of each point are u, v),
// each used forward or reversed, whose summed signed area tells how a loop
// made of them runs in the parameter plane. The polylines are borrowed: they
// must outlive the area.
class ARBEX_EXPORT GeoPolylineArea : public LoggableI {
public:
    GeoPolylineArea() = default;
    virtual ~GeoPolylineArea();

    // False, and nothing added, for a null list or one of fewer than two points.
    bool addBoundary(const std::vector<Numerix::PointT<double, 3>>* points, int reversed);
    // 1 counter-clockwise (or no area, or no boundary), 0 clockwise, 2 when a
    // boundary is missing. No closing pair is added per polyline: the pieces
    // of one loop together close it.
    int getOrientation() const;
    void log(LoggerI& logger, ELogLevel level) const override;

    // Where a query segment crosses a polyline of the area: the polyline, its
    // segment and the fraction u along it, the query segment and the
    // fraction t along that.
    struct CrossingS {
        int polyline;
        int segment;
        double u;
        int querySegment;
        double t;
    };
    // Computes the polylines' boxes; false for a missing polyline.
    bool build();
    // Non-zero winding of the walked polylines about the point (a ray
    // towards +x); false outside the overall box.
    bool isInside(double x, double y) const;
    // Crossings of the segment with the polylines, the fractions allowed to
    // reach the margin beyond the segments' ends; appended when a list is
    // given (else the first one ends the test). True when one was found.
    bool intersectSegment(const Numerix::PointT<double, 3>& a, const Numerix::PointT<double, 3>& b, double margin,
                          std::vector<CrossingS>* crossings) const;
    // The same for every segment of a polyline; query segment = its index.
    bool intersectPolyline(const std::vector<Numerix::PointT<double, 3>>& points, double margin,
                           std::vector<CrossingS>* crossings) const;

private:
    std::vector<const std::vector<Numerix::PointT<double, 3>>*> m_boundaries;
    std::vector<int> m_reversed;
    std::vector<Numerix::AABBT<double, 2>> m_boxes;
    Numerix::AABBT<double, 2> m_box = Numerix::AABBT<double, 2>::emptyBox();
    bool m_built = false;
};

} // namespace Vectora
