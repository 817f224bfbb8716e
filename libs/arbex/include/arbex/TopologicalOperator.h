#pragma once

#include <string>

#include <arbex/ArbexExport.h>
#include <numerix/EAnnotationID.h>

#include <arbex/ETplReturn.h>
#include <numerix/AABBT.h>
#include <numerix/AreaS.h>
#include <numerix/EDirection.h>
#include <numerix/ERotationType.h>
#include <numerix/PointT.h>
#include <vectora/EPointType.h>

#include <numerix/RangeT.h>

#include <unordered_map>
#include <utility>
#include <vector>

class SandBox;

namespace Facetta {
class ParameterizedPolyLineI;
}
class ResultPointI;
class ResultPointContainerI;
namespace Vectora {
class GeoCurveI;
class GeoPointI;
class GeoSurfaceI;
}

namespace Arbex {

class TplBoundaryI;
class TplBundledEdgeI;
class TplEdgeI;
class TplFaceI;
class TplShellI;
class TplTEdgeI;
class TplVertexI;

// Static operations on topological entities. The geometry accessors reach
// from an entity through its part to the geometry it finally stands for; the
// result stays owned by that part (null when a link is missing).
class ARBEX_EXPORT TopologicalOperator {
public:
    TopologicalOperator() = default;
    TopologicalOperator(const TopologicalOperator&) = default;
    // No state: assignment leaves the object as it is.
    TopologicalOperator& operator=(const TopologicalOperator&) { return *this; }
    TopologicalOperator& operator=(TopologicalOperator&&) noexcept { return *this; }

    // The vertex's point entity's geometry.
    static Vectora::GeoPointI* getGeometry(const TplVertexI& vertex);
    // The edge's curve entity's geometry (a bundled curve's or a chained
    // curve's own geometry for those edges).
    static Vectora::GeoCurveI* getGeometry(const TplEdgeI& edge);
    // The tessellated edge's curve's polyline.
    static Facetta::ParameterizedPolyLineI* getPolyLine(const TplTEdgeI& edge);
    // The face's surface entity's geometry.
    static Vectora::GeoSurfaceI* getGeometry(const TplFaceI& face);

    // When the process map collects the category: the entity's polyline
    // (tolerance 0.1) and the text at its middle. Results are not used.
    static void addPAnnotation(const TplFaceI& face, PAnnotation::EAnnotationID id, const std::wstring& text);
    static void addPAnnotation(const TplEdgeI& edge, PAnnotation::EAnnotationID id, const std::wstring& text);
    // ---- Face-set queries: every output is cleared first; null faces,
    // loops and edges are skipped; a failing loop or edge list ends a query
    // with its status, a negative edge or vertex id with -103. Results that
    // come from hash containers are in no fixed order.

    // Every edge used by the faces, keyed by id (the first object met stays).
    static ETplReturn getEdges(std::vector<TplFaceI*>& faces, std::unordered_map<int, TplEdgeI*>& edges);
    static ETplReturn getEdges(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges);
    // Edges used exactly once / exactly twice by the faces' loops (a seam
    // used twice by one face counts twice); outputs stay empty on failure.
    static ETplReturn getExteriorEdges(const std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges);
    static ETplReturn getInteriorEdges(const std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges);
    static ETplReturn getInteriorAndExteriorEdges(const std::vector<TplFaceI*>& faces,
                                                  std::vector<TplEdgeI*>& interior,
                                                  std::vector<TplEdgeI*>& exterior);
    // Bundled edges used by exactly one face of the set; -106 for a negative
    // face id or an edge that is not bundled, -103 for a null edge.
    static ETplReturn getBoundaryEdges(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges);
    // Outer: bundled edges of one member; inner: of several members, one in
    // the set; shared (when given): two members in the set.
    static ETplReturn getOuterAndInnerBoundaryEdges(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& outer,
                                                    std::vector<TplEdgeI*>& inner, std::vector<TplEdgeI*>* shared);
    // Faces outside the set sharing a bundled edge with it, each once.
    static ETplReturn getAdjacentFaces(const std::vector<TplFaceI*>& faces, std::vector<TplFaceI*>& adjacent);
    // End vertices of every edge used, keyed by id.
    static ETplReturn getVertices(std::vector<TplFaceI*>& faces, std::unordered_map<int, TplVertexI*>& vertices);
    static ETplReturn getVertices(std::vector<TplFaceI*>& faces, std::vector<TplVertexI*>& vertices);
    static ETplReturn getVertices(const TplShellI& shell, std::vector<TplVertexI*>& vertices);
    // Vertex ids in order of first meeting, each with the ids of its edges.
    static ETplReturn getUndirectedGraph(const std::vector<TplFaceI*>& faces, std::vector<int>& vertexIds,
                                         std::vector<std::vector<int>>& incidentEdgeIds);
    static ETplReturn getUndirectedGraph(const TplShellI& shell, std::vector<int>& vertexIds,
                                         std::vector<std::vector<int>>& incidentEdgeIds);
    // The faces in groups connected through shared bundled edges inside the
    // set, breadth first from a seed; -103 for a face the manager cannot
    // resolve.
    static ETplReturn groupFacesByEdgeSharing(std::vector<TplFaceI*>& faces,
                                              std::vector<std::vector<TplFaceI*>>& groups);

    // ---- Midpoint subdivision of an edge until every chord is within the
    // tolerance (the face form samples a uv edge through the face's surface).
    // -3 for an edge without range or direction, a pass limit of 0 or a point
    // type that does not fit; -103 without curve or surface geometry; 4 when
    // a limit stopped the refinement. Points run from the edge's start to its
    // end for a direction of 0, the other way for 1.
    static ETplReturn getPointsByMidpointSubdivision(const TplEdgeI& edge, Numerix::EDirection direction,
                                                     double tolerance, Vectora::EPointType type,
                                                     std::vector<Numerix::PointT<double, 3>>& points, bool append,
                                                     SandBox* box, int maxPasses);
    static ETplReturn getPointsByMidpointSubdivision(const TplEdgeI& edge, Numerix::EDirection direction,
                                                     const TplFaceI& face, double tolerance, Vectora::EPointType type,
                                                     std::vector<Numerix::PointT<double, 3>>& points, bool append,
                                                     SandBox* box, int maxPasses);
    // ---- Rough estimates, orientation, uv areas and outlines.

    // The uv tolerance matching a model distance on the face: the distance
    // over the larger of the face's length ratios (a ratio that is not
    // positive leaves the distance as it is). -109 without parameter box,
    // -103 without surface geometry, -101 for a degenerate box.
    static ETplReturn estimateParameterTolerance(const TplFaceI& face, double distanceTolerance,
                                                 double& parameterTolerance);
    // Mean model length per unit of u and of v over the face's box.
    static ETplReturn estimateRoughLengthRatio(const TplFaceI& face, double& uRatio, double& vRatio);
    static ETplReturn estimateRoughBoundaryBox(const TplEdgeI& edge, Numerix::AABBT<double, 3>& box);
    // A bundled edge is measured by its first member's uv curve on its face.
    static ETplReturn estimateRoughEdgeLength(const TplEdgeI& edge, double& length, SandBox* box);
    // The uv box of the edges' polylines grown by the tolerance; left as it
    // was set (inverted) for no edges.
    static ETplReturn estimateRoughRect(const std::vector<TplEdgeI*>& edges, double tolerance,
                                        Numerix::AABBT<double, 2>& rect);
    // Signed area (positive counter-clockwise) and length of a uv loop with
    // u and v scaled; -3 for no edges or fewer directions than edges.
    static ETplReturn estimateSignedSquareAndLength(const std::vector<TplEdgeI*>& edges,
                                                    const std::vector<Numerix::EDirection>& directions, double uScale,
                                                    double vScale, double& signedArea, double& length);
    static ETplReturn getRotationType(const std::vector<TplEdgeI*>& edges,
                                      const std::vector<Numerix::EDirection>& directions,
                                      Numerix::ERotationType& rotation);
    // The uv area of one loop of the face, or of all its loops (outer and
    // inner). A tolerance that is not parametric is a model distance. 4 when
    // an edge's subdivision stopped at its limit.
    static ETplReturn getUVArea(const TplFaceI& face, const TplBoundaryI& loop, double tolerance,
                                Numerix::AreaS& area, SandBox* box, int maxPasses, bool parametric);
    static ETplReturn getUVArea(const TplFaceI& face, double tolerance, Numerix::AreaS& outer,
                                std::vector<Numerix::AreaS>& inner, SandBox* box, int maxPasses, bool parametric);
    // 3D polylines of the face's loops and of the two iso-lines through the
    // middle of its box, clipped to the face. The first failure is returned;
    // the outputs then hold what was made before it.
    static ETplReturn getFaceOutline(const TplFaceI& face, double tolerance,
                                     std::vector<std::vector<Numerix::PointT<double, 3>>>& loops,
                                     std::vector<std::vector<Numerix::PointT<double, 3>>>& crossLines, SandBox* box,
                                     int maxPasses);
    // ---- Nearest points. Projections are seeded from the cached
    // tessellation and refined on the exact geometry. A face's (u, v) is kept
    // inside its loops: near or outside the boundary it is snapped onto the
    // nearest boundary curve when it lies on the outer side.

    // Point type 0 writes the 3D point, any other the (u, v).
    static ETplReturn getNearestPnt(const double* point, const TplFaceI& face, double tolerance,
                                    Vectora::EPointType type, double* output, int maxIterations);
    static ETplReturn getNearestPnt(const double* point, const TplFaceI& face, double tolerance,
                                    Vectora::EPointType type, ResultPointI& result);
    static ETplReturn getNearestPnt(const Numerix::PointT<double, 3>& point, const TplFaceI& face, double tolerance,
                                    Vectora::EPointType type, ResultPointI& result);
    // Point type 0 the 3D point (3D curves only), 1 the 2D point, 2 the
    // curve parameter.
    static ETplReturn getNearestPnt(const double* point, const TplEdgeI& edge, double tolerance,
                                    Vectora::EPointType type, double* output, int maxIterations);
    // The holder also tells whether the point is at a vertex (kind 0, within
    // the tolerance of an end, the end vertex on ties) or inside the edge
    // (kind 1).
    static ETplReturn getNearestPnt(const double* point, const TplEdgeI& edge, double tolerance,
                                    Vectora::EPointType type, ResultPointI& result);
    static ETplReturn getNearestPnt(const Numerix::PointT<double, 3>& point, const TplEdgeI& edge, double tolerance,
                                    Vectora::EPointType type, ResultPointI& result);
    // The point of a 3D edge nearest to the line; -50 when no part of the
    // edge's polyline comes within 1.0 of the line.
    static ETplReturn getNearestPnt(const double* linePoint, const double* lineDirection, const TplEdgeI& edge,
                                    double tolerance, Vectora::EPointType type, double* output, int maxIterations);
    // The nearest over the edges (the earlier on ties) and its index; -1 with
    // holder status 1 when no edge was queried.
    static ETplReturn getNearestPnt(const double* point, const std::vector<TplEdgeI*>& edges, double tolerance,
                                    Vectora::EPointType type, std::size_t& index, ResultPointI& result);
    static ETplReturn getNearestPnt(const Numerix::PointT<double, 3>& point, const std::vector<TplEdgeI*>& edges,
                                    double tolerance, Vectora::EPointType type, std::size_t& index,
                                    ResultPointI& result);
    // ---- Edge pairing and bundled-edge breakup.

    // Pairs edges of the two lists that run along the same course, compared
    // by sampleCount points spaced evenly by arc length (ends excluded). An
    // edge whose samples lie nearest to one partner only, and the partner's
    // to it, is paired outright; the rest are matched one to one by a stable
    // matching on summed sample distances (the cheaper of both orders). The
    // pairs are (first position, second position); the unpaired outputs,
    // when given, get the positions left over. -3 for a null edge, -103 for
    // an edge without polyline, curve or geometry, -50 when a sample cannot
    // be evaluated or a list gives no sample (empty list, sampleCount 0).
    // Nearest maps of more than 100 samples run on the usable threads; a
    // worker that cannot start leaves its share to the calling thread.
    static ETplReturn pairEdges(const std::vector<TplEdgeI*>& first, const std::vector<TplEdgeI*>& second,
                                std::vector<std::pair<std::size_t, std::size_t>>& pairs,
                                std::vector<std::size_t>* unpairedFirst, std::vector<std::size_t>* unpairedSecond,
                                std::size_t sampleCount);
    // Keeps the bundled edge's first member and gives every further member a
    // bundled edge of its own with the same end vertices (registered with
    // bundled end vertices), which replaces the edge in that member's face.
    // With copyFaceUses the new edges carry the edge's face-use records.
    // newIds gets the new ids in member order. Everything that can fail is
    // checked and created before the model changes: on failure (-99 no new
    // edge, -103 a member face that does not resolve, converted entity
    // statuses) the model is left as it was and newIds empty.
    static ETplReturn breakupEdge(TplBundledEdgeI& edge, std::vector<int>* newIds, bool copyFaceUses);
    // ---- Edge intersections, contact and include ranges.

    // Crossings of two 2D edges, one entry per crossing at the same index in
    // both holders: the 2D point (type 1) or the parameter (type 2) and the
    // edge's id with the position code (0 interior, 1 start, 2 end). -1 when
    // they do not cross; -3 for a curve that is not 2D or another type.
    static ETplReturn get2DEdgeIntersectionPoint(const TplEdgeI& first, const TplEdgeI& second, double tolerance,
                                                 Vectora::EPointType type, ResultPointContainerI& firstResults,
                                                 ResultPointContainerI& secondResults, SandBox* box = nullptr);
    // 0 when every polyline point of the 3D edge lies within the tolerance of
    // the face's untrimmed surface, else -1.
    static ETplReturn checkRoughContact(TplEdgeI& edge, TplFaceI& face, double tolerance);
    // Pairs of parameter ranges over which the edges' polylines run within
    // the tolerance of each other (first two coordinates).
    static ETplReturn getRoughContactRanges(TplEdgeI& first, TplEdgeI& second, double tolerance,
                                            std::vector<std::pair<Numerix::RangeT<double>, Numerix::RangeT<double>>>& ranges);
    // Parameter ranges of a uv edge that run along the face's loops, then
    // those inside the face's uv domain, in ascending order.
    static ETplReturn getRoughIncludeRanges(const TplFaceI& face, TplEdgeI& edge, double tolerance,
                                            std::vector<Numerix::RangeT<double>>& ranges);
    // ---- Edge splitting and points at a pitch. The pieces reference the
    // edge's curve over sub-ranges, run as the edge does and are left
    // temporary; the edge itself is not changed. Nothing is left behind on a
    // failure.

    // Two pieces joined at a new vertex at t; -50 for t outside the range.
    static ETplReturn getSplitEdges(const TplEdgeI& edge, double t, TplEdgeI*& first, TplEdgeI*& second,
                                    TplVertexI*& vertex);
    // One piece more than parameters, in order along the edge; the new
    // vertices in increasing parameter order. -3 for a parameter outside the
    // range.
    static ETplReturn getSplitEdges(const TplEdgeI& edge, const std::vector<double>& parameters,
                                    std::vector<TplEdgeI*>& edges, std::vector<TplVertexI*>& vertices);
    // Pieces joined at existing vertices given with their parameters; -103
    // for an id that is no vertex, -3 for a parameter outside the range.
    static ETplReturn getSplitEdges(const TplEdgeI& edge, const std::vector<std::pair<double, int>>& splits,
                                    std::vector<TplEdgeI*>& edges);
    // Equally spaced points (at least the two ends) from the start of the
    // requested direction.
    static ETplReturn getPointsOnEdge(const TplEdgeI& edge, Numerix::EDirection direction, double pitch,
                                      std::vector<Numerix::PointT<double, 3>>& points, SandBox* box = nullptr);
    // ---- Chains of loose edges. Each chain lists its edges with the
    // direction the chain runs through each (0 start to end) and whether it
    // closes; indices, when asked for, give each edge's input position. All
    // outputs are cleared first.

    // Ends within the tolerance are joined; loops are cut out as closed
    // chains and every edge is in exactly one chain.
    static ETplReturn alignmentEdgesByConnectPoint(const std::vector<TplEdgeI*>& edges, double tolerance,
                                                   std::vector<std::vector<TplEdgeI*>>& chains,
                                                   std::vector<std::vector<Numerix::EDirection>>& directions,
                                                   std::vector<bool>& closed,
                                                   std::vector<std::vector<std::size_t>>* indices);
    // All edges in one chain joined within the tolerance, else -4.
    static ETplReturn alignmentEdgesByConnectPoint(const std::vector<TplEdgeI*>& edges, double tolerance,
                                                   std::vector<TplEdgeI*>& chain,
                                                   std::vector<Numerix::EDirection>& directions, bool& closed,
                                                   std::vector<std::size_t>* indices);
    // All edges in one chain, each attached where its free end is nearest.
    static ETplReturn alignmentEdgesByNearestPoint(const std::vector<TplEdgeI*>& edges, std::vector<TplEdgeI*>& chain,
                                                   std::vector<Numerix::EDirection>& directions,
                                                   std::vector<std::size_t>* indices);
    // Chains through shared vertex ids, stopping where other than two edge
    // ends meet.
    static ETplReturn alignmentEdgesBySharingVertices(const std::vector<TplEdgeI*>& edges,
                                                      std::vector<std::vector<TplEdgeI*>>& chains,
                                                      std::vector<std::vector<Numerix::EDirection>>& directions,
                                                      std::vector<bool>& closed,
                                                      std::vector<std::vector<std::size_t>>* indices);
    // 1 when the second edge runs against the first (judged by both ends).
    static ETplReturn getOrientationByBothEnds(const TplEdgeI& first, const TplEdgeI& second,
                                               Numerix::EDirection& direction);
    // ---- Bundled edge edits. Positions on one member are carried to the
    // others through the surfaces. Everything is worked out before the
    // model changes, so a failure leaves the bundled edge as it was.

    // Every other member takes the part matching the range on the named
    // member; -3 for an id that is no member's, -101 when a range collapses.
    static ETplReturn shortenBundledEdge(TplBundledEdgeI& edge, int memberEdgeId, const Numerix::RangeT<double>& range,
                                         double tolerance, bool unused);
    // Cuts the bundled edge at parameters on the named member (each with the
    // id of a vertex already there, or -1) into consecutive bundled edges;
    // the first is the given one. Members are rebuilt and the new pieces are
    // put into the faces' loops. -3 for an id that is no member's or a
    // parameter outside its range, -103 for an id that is no vertex.
    static ETplReturn splitBundledEdge(TplBundledEdgeI& edge, int memberEdgeId,
                                       const std::vector<std::pair<double, int>>& splits, double tolerance,
                                       std::vector<TplBundledEdgeI*>& pieces, bool copyFaceUses, bool quiet);
    // ---- Tessellated edges.

    // The nearest point of the polyline inside the edge's range (point type
    // 0 or 1 the point, 2 the parameter); -3 for another type.
    static ETplReturn getNearestPnt(const Numerix::PointT<double, 3>& point, const TplTEdgeI& edge,
                                    Vectora::EPointType type, ResultPointI& result, SandBox* box);
    // The nearest over the edges (the earlier on ties) and its index; -1 with
    // holder status 1 when no edge was queried.
    static ETplReturn getNearestPnt(const Numerix::PointT<double, 3>& point, const std::vector<TplTEdgeI*>& edges,
                                    Vectora::EPointType type, std::size_t& index, ResultPointI& result);
    // Splits of tessellated edges, as the splits of edges.
    static ETplReturn getSplitTEdges(const TplTEdgeI& edge, double t, TplTEdgeI*& first, TplTEdgeI*& second,
                                     TplVertexI*& vertex);
    static ETplReturn getSplitTEdges(const TplTEdgeI& edge, const std::vector<double>& parameters,
                                     std::vector<TplTEdgeI*>& edges, std::vector<TplVertexI*>& vertices);
    // ---- Face trimming. Cuts the face along a uv edge running across it
    // and keeps the region on the side of the kept edge (a bundled edge of
    // the face, or its uv member) as the face's new first loop. 0 with the
    // face unchanged when the edge does not cut the outer loop; -1 when no
    // closed route holds the kept edge; -106 when the route does not close.
    // What the new loop uses is kept; every other piece made is removed.
    static ETplReturn trimFace(TplFaceI& face, TplEdgeI& trimmingEdge, int keptEdgeId, double tolerance,
                               SandBox* box);
};

} // namespace Arbex
