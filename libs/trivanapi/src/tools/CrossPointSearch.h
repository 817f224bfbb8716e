#pragma once

#include <trivanapi/CrossPoint.h>
#include <trivanapi/TvApiReturn.h>

#include <cstdint>
#include <vector>

namespace Facetta {
class PolyHedronI;
} // namespace Facetta

namespace Vectora {
class GeometricI;
} // namespace Vectora

namespace TrivanApi {

// The crossing search of the crossings finder and the face split tool: the
// drawn line and the listed faces' edges projected along the direction onto
// a plane, each edge recorded at its first crossing for up to two of its
// faces. 0, -2, -50 as the finder; the output is replaced only on 0.
TvApiReturn searchCrossPoints(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                              const std::vector<Numerix::PointT<double, 3>>& linePoints,
                              const Numerix::PointT<double, 3>& direction, double tolerance,
                              std::vector<CrossPoint>& crossPoints, const Vectora::GeometricI* plane);

} // namespace TrivanApi
