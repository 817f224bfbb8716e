#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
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

private:
    std::vector<const std::vector<Numerix::PointT<double, 3>>*> m_boundaries;
    std::vector<int> m_reversed;
};

} // namespace Vectora
