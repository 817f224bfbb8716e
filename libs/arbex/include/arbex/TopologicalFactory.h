#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ECellType.h>
#include <arbex/EFaceSide.h>
#include <numerix/AABBT.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <arbex/EFaceSide.h>
#include <numerix/EDirection.h>

namespace Facetta {
class PolyHedronI;
}
namespace Vectora {
class GeoCurveI;
class GeoPointI;
class GeoSurfaceI;
}

namespace Arbex {

class TopologicalManagerI;
class TplCurveI;
class TplEdgeI;
class TplPointI;
class TplSurfaceI;
class TplVertexI;
class TplTCurveI;
class TplTEdgeI;
class TplTSurfaceI;
class TplPointCloudI;
class TplShellI;
class TplFaceI;
class TplSetI;
class TplObjectI;
class TplBoundaryI;
class TplBundledEdgeI;
class TplFaceI;

class TplBundledEdgeI;
class TplBundledVertexI;
class TplChainedEdgeI;

// Creates every topological entity inside a manager, which registers and
// owns it. Every function returns null on failure; entities a failed call
// registered before failing stay in the manager. The forms that take an id
// build an entity with that id without registering it: the caller owns it.
class ARBEX_EXPORT TopologicalFactory {
public:
    // Points and vertices.
    static TplPointI* createTplPoint(TopologicalManagerI& manager);
    static TplPointI* createTplPoint(TopologicalManagerI& manager, int id);
    // A new point entity at the source's coordinates.
    static TplPointI* cloneTplPoint(const TplPointI& source);
    // Types 0 (vertex) and 4 (isolated vertex) only.
    static TplVertexI* createTplVertex(TopologicalManagerI& manager, ECellType type);
    static TplVertexI* createTplVertex(TopologicalManagerI& manager, int id, ECellType type);
    // A vertex on a new point entity that takes the geometry.
    static TplVertexI* createTplVertex(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoPointI> geometry,
                                       ECellType type);
    static TplVertexI* createTplVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 2>& point,
                                       ECellType type);
    static TplVertexI* createTplVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& point,
                                       ECellType type);
    static TplVertexI* createTplVertex(TopologicalManagerI& manager, int dimension, const double* coordinates,
                                       ECellType type);
    // A new vertex in the source's manager; deep clones the point entity,
    // shallow shares it. Attribute records are not copied.
    static TplVertexI* cloneTplVertex(const TplVertexI& source, bool deep);

    // Curve and surface entities; the geometry forms take ownership.
    static TplCurveI* createTplCurve(TopologicalManagerI& manager);
    static TplCurveI* createTplCurve(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoCurveI> geometry);
    static TplCurveI* createTplCurve(TopologicalManagerI& manager, int id);
    // A plain curve's geometry is copied whole; other curve classes are
    // approximated by a B-spline over the range within the tolerance.
    static TplCurveI* cloneTplCurve(const TplCurveI& source, const Numerix::RangeT<double>& range, double tolerance);
    static TplSurfaceI* createTplSurface(TopologicalManagerI& manager);
    static TplSurfaceI* createTplSurface(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoSurfaceI> geometry);
    static TplSurfaceI* createTplSurface(TopologicalManagerI& manager, int id);
    // As cloneTplCurve, over the uv box.
    static TplSurfaceI* cloneTplSurface(const TplSurfaceI& source, const Numerix::AABBT<double, 2>& uvBox,
                                        double tolerance);

    // Edges, types 1 (edge) and 5 (isolated edge) only.
    static TplEdgeI* createTplEdge(TopologicalManagerI& manager, ECellType type);
    static TplEdgeI* createTplEdge(TopologicalManagerI& manager, int id, ECellType type);
    // An edge over the range of a new curve entity owning the curve; with
    // vertices, their points lie on that curve entity at the range's ends
    // and follow it (they cannot be moved).
    static TplEdgeI* createTplEdge(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoCurveI> curve,
                                   const Numerix::RangeT<double>& range, ECellType type, bool withVertices);
    // A straight edge whose parameter is the distance from start (range
    // [0, |end - start|]); null for dimensions other than 2, 3 and for
    // points closer than 1e-14.
    static TplEdgeI* createTplEdge(TopologicalManagerI& manager, int dimension, const double* start,
                                   const double* end, ECellType type, bool withVertices);
    // A plain edge in the source's manager: with cloneCurve a new curve (see
    // cloneTplCurve) and new vertices at its range ends, else with
    // cloneVertices copied vertices on the shared curve, else shared parts.
    static TplEdgeI* cloneTplEdge(const TplEdgeI& edge, bool cloneVertices, bool cloneCurve, double tolerance);

    // Tessellated curves and edges: empty, filled through their setters.
    static TplTCurveI* createTplTCurve(TopologicalManagerI& manager);
    static TplTCurveI* createTplTCurve(TopologicalManagerI& manager, int id);
    static TplTEdgeI* createTplTEdge(TopologicalManagerI& manager);
    static TplTEdgeI* createTplTEdge(TopologicalManagerI& manager, int id);
    // Tessellated surfaces and point clouds. The mesh form takes the mesh
    // over with notices; when that fails the result is null while the
    // registered entity stays without mesh.
    static TplTSurfaceI* createTplTSurface(TopologicalManagerI& manager);
    static TplTSurfaceI* createTplTSurface(TopologicalManagerI& manager, int id);
    static TplTSurfaceI* createTplTSurface(TopologicalManagerI& manager, std::unique_ptr<Facetta::PolyHedronI>& mesh);
    // A new tessellated surface over a copy of the source's mesh; null when
    // the source has none.
    static TplTSurfaceI* cloneTplTSurface(TplTSurfaceI& source);
    static TplPointCloudI* createTplPointCloud(TopologicalManagerI& manager);
    static TplPointCloudI* createTplPointCloud(TopologicalManagerI& manager, int id);

    // Shells. The face form is null for lists of different lengths; null
    // faces are skipped with their sides.
    static TplShellI* createTplShell(TopologicalManagerI& manager);
    static TplShellI* createTplShell(TopologicalManagerI& manager, int id);
    static TplShellI* createTplShell(TopologicalManagerI& manager, std::vector<TplFaceI*>& faces,
                                     const std::vector<EFaceSide>& sides);
    // A new shell in the source's manager whose faces, loops, edges and
    // vertices are new objects over the same surfaces, curves and points.
    // faceIdMap (when given) receives old face id -> new face id; with
    // attributeKeys only those face records are copied, else all of them.
    static TplShellI* cloneTplShell(TplShellI& shell, double tolerance, std::unordered_map<int, int>* faceIdMap,
                                    const std::vector<int>* attributeKeys);

    // General sets. The member form records the set as referrer of every
    // non-null member.
    static TplSetI* createTplGeneralSet(TopologicalManagerI& manager);
    static TplSetI* createTplGeneralSet(TopologicalManagerI& manager, int id);
    static TplSetI* createTplGeneralSet(TopologicalManagerI& manager, std::vector<TplObjectI*>& members);
    // Boundary loops. An empty loop, registered or with the given id.
    static TplBoundaryI* createTplBoundary(TopologicalManagerI& manager);
    static TplBoundaryI* createTplBoundary(TopologicalManagerI& manager, int id);
    // A loop of the bundled edges in the given directions; null for an empty
    // list or lists of unequal length.
    static TplBoundaryI* createTplBoundary(TopologicalManagerI& manager, std::vector<TplBundledEdgeI*>& edges,
                                           std::vector<Numerix::EDirection>& directions);
    // A loop of new bundled edges (joined by new bundled vertices) over the
    // uv edges of the face; null for lists of unequal length.
    static TplBoundaryI* createTplBoundary(TopologicalManagerI& manager, TplFaceI& face,
                                           std::vector<TplEdgeI*>& uvEdges,
                                           std::vector<Numerix::EDirection>& directions);
    // The rectangle around a uv box of the face, counter-clockwise on side 0,
    // clockwise otherwise.
    static TplBoundaryI* createTplBoundary(TopologicalManagerI& manager, TplFaceI& face,
                                           const Numerix::AABBT<double, 2>& box, EFaceSide side);

    // Faces. An empty face, registered or with the given id.
    static TplFaceI* createTplFace(TopologicalManagerI& manager);
    static TplFaceI* createTplFace(TopologicalManagerI& manager, int id);
    // A face on a new surface entity that takes the surface, with one loop
    // over the uv edges, or one loop per list.
    static TplFaceI* createTplFace(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoSurfaceI> surface,
                                   std::vector<TplEdgeI*>& uvEdges, std::vector<Numerix::EDirection>& directions,
                                   EFaceSide side);
    static TplFaceI* createTplFace(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoSurfaceI> surface,
                                   std::vector<std::vector<TplEdgeI*>>& uvEdgeLists,
                                   std::vector<std::vector<Numerix::EDirection>>& directionLists, EFaceSide side);
    // The same on an existing surface entity. On side 2 (unknown) the side
    // and, with several lists, the outer loop follow the loops' shape in the
    // parameter plane.
    static TplFaceI* createTplFace(TopologicalManagerI& manager, TplSurfaceI& surface,
                                   std::vector<TplEdgeI*>& uvEdges, std::vector<Numerix::EDirection>& directions,
                                   EFaceSide side);
    static TplFaceI* createTplFace(TopologicalManagerI& manager, TplSurfaceI& surface,
                                   std::vector<std::vector<TplEdgeI*>>& uvEdgeLists,
                                   std::vector<std::vector<Numerix::EDirection>>& directionLists, EFaceSide side);
    // A face bounded by the rectangle of the uv box.
    static TplFaceI* createTplFace(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoSurfaceI> surface,
                                   const Numerix::AABBT<double, 2>& box, EFaceSide side);
    static TplFaceI* createTplFace(TopologicalManagerI& manager, TplSurfaceI& surface,
                                   const Numerix::AABBT<double, 2>& box, EFaceSide side);
    // A copy in the source's manager on a clone of its surface, with new uv
    // edges, bundled edges, bundled vertices and loops.
    static TplFaceI* cloneTplFace(TplFaceI& source, double tolerance);
    // Bundled edges and vertices: empty, with their bundled curve or bundled
    // point registered beside them. The id forms register the inner entity
    // but not the outer one.
    static TplBundledEdgeI* createTplBundledEdge(TopologicalManagerI& manager);
    static TplBundledEdgeI* createTplBundledEdge(TopologicalManagerI& manager, int id);
    static TplBundledVertexI* createTplBundledVertex(TopologicalManagerI& manager);
    static TplBundledVertexI* createTplBundledVertex(TopologicalManagerI& manager, int id);
    // Chained edges, registered temporary (the id form makes the id
    // temporary). The list form takes the first edge's manager and needs as
    // many directions as edges, none of them null.
    static TplChainedEdgeI* createTplChainedEdge(TopologicalManagerI& manager, bool roughLength);
    static TplChainedEdgeI* createTplChainedEdge(TopologicalManagerI& manager, int id, bool roughLength);
    static TplChainedEdgeI* createTplChainedEdge(const std::vector<TplEdgeI*>& edges,
                                                 const std::vector<Numerix::EDirection>& directions,
                                                 bool roughLength);
};

} // namespace Arbex
