#pragma once

#include <trivanapi/CrossPoint.h>
#include <trivanapi/TrivanapiExport.h>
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

// Where a drawn polyline, seen along the viewing direction, crosses the edges
// of a set of faces (their first three vertices). The mesh is only read.
class TRIVANAPI_EXPORT InputLineAndFaceEdgeCrossPointsFinderI {
public:
    virtual ~InputLineAndFaceEdgeCrossPointsFinderI() = default;
    // One record per crossed edge and adjacent face (at most two), each edge
    // at its first crossing only, sorted by face id. plane: a caller's plane
    // to project onto, or null for one across the direction. 0 (records
    // replaced); -2 fewer than two line points or no crossing; -50 the plane
    // or a projection failed; -94 no mesh. The records stay untouched on
    // failure.
    virtual TvApiReturn find(const std::vector<std::int32_t>& faceIds,
                             const std::vector<Numerix::PointT<double, 3>>& linePoints,
                             const Numerix::PointT<double, 3>& direction, double tolerance,
                             std::vector<CrossPoint>& crossPoints, const Vectora::GeometricI* plane) = 0;
    virtual void setPolyHedron(Facetta::PolyHedronI* mesh) = 0;

    // A finder without mesh; null when allocation fails.
    static InputLineAndFaceEdgeCrossPointsFinderI* createCrossPointsFinder();
};

} // namespace TrivanApi
