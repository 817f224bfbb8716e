#pragma once

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>

#include <vector>

namespace Arbex {

// Turning sense of a 2D polygon given as indices into a point list, as a
// Numerix::ERotationType: 0 clockwise, 1 counter-clockwise, 2 undetermined
// (fewer than three indices, or twice the signed area below the tolerance
// in size). An index outside the point list also gives 2.
ARBEX_EXPORT int getIndexedPolygonRotationType(const std::vector<Numerix::PointT<double, 2>>& points,
                                               const std::vector<int>& polygon, double tolerance);

} // namespace Arbex
