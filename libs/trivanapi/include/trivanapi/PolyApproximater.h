#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Facetta {
class PolyLoopI;
struct SubPolyS;
} // namespace Facetta

namespace Vectora {
class GeoCircleI;
class GeoCylinderI;
class GeoPlaneI;
} // namespace Vectora

namespace TrivanApi {

// Fits analytic primitives to a face region (a mesh and a list of its faces)
// and projects a region's vertices onto them. The mesh is only read.
class TRIVANAPI_EXPORT PolyApproximater {
public:
    // The cylinder the region lies on and the axial range of its vertices
    // (t = (p - origin) . axis). 0; -94 no mesh or fewer than 2 faces; -2 a
    // flat region (normals within 0.015 degrees of the first); -50 the fit
    // failed.
    static TvApiReturn estimateCylinder(const Facetta::SubPolyS& region, Vectora::GeoCylinderI& cylinder,
                                        std::pair<double, double>& range);
    // Also the vertices at the range's minimum and maximum (first in vertex
    // order on a tie).
    static TvApiReturn estimateCylinder(const Facetta::SubPolyS& region, Vectora::GeoCylinderI& cylinder,
                                        std::pair<double, double>& range,
                                        std::pair<std::int32_t, std::int32_t>& extremeVertices);
    // The least-squares plane of the region's vertices; when loops is given,
    // the region's boundary loops, longest first, owned by the caller. 0; -94
    // no mesh, no face or too few distinct points; -50 the fit failed.
    static TvApiReturn estimatePlane(const Facetta::SubPolyS& region, Vectora::GeoPlaneI& plane,
                                     std::vector<Facetta::PolyLoopI*>* loops);
    // The circle of a hole's opening and the hole's depth along its axis.
    // type 0 or 1 fits a cylinder to the hole's wall found in the region, 2
    // fits one to the mesh's open rim (the region's second-longest boundary
    // loop), 3 chooses from the region. When loops is given it receives the
    // boundary loops kept (caller-owned) on success. 0; -94 no mesh or fewer
    // than 2 faces, or a type outside 0 to 3; -3 no boundary, an empty wall
    // or a rim that is not open; -2 a flat wall or a single loop for the rim;
    // -50 a tree or fit failed; -98 a tree or tracer could not be made.
    static TvApiReturn estimateHole(const Facetta::SubPolyS& region, const Numerix::PointT<double, 3>& direction,
                                    int type, Vectora::GeoCircleI& circle, double& depth,
                                    std::vector<Facetta::PolyLoopI*>* loops);
    // Every region vertex projected onto the cylinder; map from vertex id to
    // its point's index. 0; -94 no face (outputs untouched); -50 a vertex on
    // the axis (outputs hold the vertices before it).
    static TvApiReturn fitOntoCylinder(const Facetta::SubPolyS& region, const Vectora::GeoCylinderI& cylinder,
                                       std::vector<Numerix::PointT<double, 3>>& points,
                                       std::unordered_map<std::int32_t, int>& indices);
    static TvApiReturn fitOntoPlane(const Facetta::SubPolyS& region, const Vectora::GeoPlaneI& plane,
                                    std::vector<Numerix::PointT<double, 3>>& points,
                                    std::unordered_map<std::int32_t, int>& indices);
};

} // namespace TrivanApi
