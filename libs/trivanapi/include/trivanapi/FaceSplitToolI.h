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

// Cuts faces along a drawn line: split finds the crossings (as the crossings
// finder does, remembering the direction), splitWithAttributes puts a vertex
// on every crossed edge, replaces each crossed face by two to four triangles
// carrying material, UVs and vertex colours, deletes the replaced faces and
// orients the new ones like their neighbours. Failures print a line on
// standard output.
class TRIVANAPI_EXPORT FaceSplitToolI {
public:
    virtual ~FaceSplitToolI() = default;
    // 0 (records replaced); -2 fewer than two line points or no crossing;
    // -50 the plane or a projection failed; -94 no mesh.
    virtual TvApiReturn split(const std::vector<std::int32_t>& faceIds,
                              const std::vector<Numerix::PointT<double, 3>>& linePoints,
                              const Numerix::PointT<double, 3>& direction, double tolerance,
                              std::vector<CrossPoint>& crossPoints, const Vectora::GeometricI* plane) = 0;
    // records as split delivered them (sorted by face); snapped ones are
    // removed. moveUp moves new and snapped vertices along the direction to
    // the drawn line's depth. 0; -1 every record snapped to a vertex; -50 a
    // step failed (what was made so far stays, nothing is deleted); -94 no
    // mesh.
    virtual TvApiReturn splitWithAttributes(std::vector<CrossPoint>& records, Facetta::PolyHedronI* mesh,
                                            bool moveUp) = 0;
    virtual void setPolyHedron(Facetta::PolyHedronI* mesh) = 0;

    // A tool without mesh and with a zero direction; null when allocation fails.
    static FaceSplitToolI* createFaceSplitTool();
};

} // namespace TrivanApi
