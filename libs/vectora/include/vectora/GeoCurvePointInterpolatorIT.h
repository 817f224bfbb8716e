#pragma once

#include <vector>

#include <numerix/PointT.h>

namespace Vectora {

// The caller's side of adaptive curve interpolation: it sees the current
// selection, offers a point for each segment to test, and learns which
// points were inserted.
template <typename T, int D>
class GeoCurvePointInterpolatorIT {
public:
    using Point = Numerix::PointT<T, D>;

    virtual ~GeoCurvePointInterpolatorIT() = default;
    // Start of a refinement pass; a negative value ends the run.
    virtual int setPoints(const std::vector<Point>& points, const std::vector<int>& indices,
                          const std::vector<T>& parameters) = 0;
    virtual int projectPoint(const Point& point, Point& projected) = 0;
    // 0 when a point for segment k (between index entries k and k + 1) was
    // written and is to be tested.
    virtual int getSegmentPoint(int segment, Point& point) = 0;
    virtual void onPointInserted(int segment, int pointIndex) = 0;
};

} // namespace Vectora
