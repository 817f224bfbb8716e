#pragma once

#include <facetta/FacettaExport.h>

#include <facetta/FaceAttributeU.h>
#include <facetta/Intersect.h>
#include <facetta/PointOnFaceS.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolygonFrameS.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Curvature results are Eigen matrices; declared here without the Eigen
// headers (VectorXd and MatrixXd spelled out), which callers include.
namespace Eigen {
template <typename Scalar, int Rows, int Cols, int Options, int MaxRows, int MaxCols>
class Matrix;
} // namespace Eigen

namespace Vectora {
class GeoPlaneI;
} // namespace Vectora

class ResultPointContainerI;
class ResultPointI;

namespace Facetta {

class BVHFaceI;
class BVHPointI;
class EdgeStorageI;
class PointCloudI;
class PolyHedronI;
class PolyLineI;
class PolyLoopI;
class PolyShellI;
class ResultOffsetI;
struct SubPolyS;

// Static mesh queries and operations; the class holds no state.
class FACETTA_EXPORT PolyHedronOperator {
public:
    PolyHedronOperator& operator=(const PolyHedronOperator&) { return *this; }
    PolyHedronOperator& operator=(PolyHedronOperator&&) { return *this; }

    // Box of the vertices used by the effective faces; the inverted empty box
    // (minimum +max double, maximum -max double) for a mesh without faces. Always 0.
    static int getBoundaryBox(const PolyHedronI& mesh, Numerix::AABBT<double, 3>& box);
    // The same with, per axis, the vertex at the minimum and at the maximum
    // (smallest id on ties; untouched for a mesh without faces).
    static int getBoundaryBox(const PolyHedronI& mesh, Numerix::AABBT<double, 3>& box, std::int32_t* minimumVertices,
                              std::int32_t* maximumVertices);
    // Box of the listed faces' vertices: 0, or -1 (box unchanged).
    static int getBoundaryBox(const SubPolyS& subPoly, Numerix::AABBT<double, 3>& box);
    // Box of a loop's vertices: 0, -1 without mesh or for an unreadable vertex, -9 for an empty loop.
    static int getBoundaryBox(const PolyLoopI& loop, Numerix::AABBT<double, 3>& box);

    // Five decimal orders below the leading order of the model size: 0, or -19
    // (output unchanged) for a size below 1e-14.
    static int getModelTolerance(const Numerix::AABBT<double, 3>& box, double& tolerance);
    // As above from the mesh's box; 1e-14 when the size is below 1e-14.
    static double getModelTolerance(const PolyHedronI& mesh);
    static int getModelTolerance(double modelSize, double& tolerance);

    // Vertices whose mean offset to their 1-ring along the area-weighted normal
    // exceeds the threshold, by score. 0 some scored, 1 none, -1 empty
    // coordinates, -9 a neighbourhood query failed.
    static int computeSpikeScores(const PolyHedronI& mesh, double threshold,
                                  std::vector<Numerix::PointT<double, 3>> coordinates,
                                  std::multimap<double, std::int32_t>& scores);

    // Faces grouped by the first 32 bits of a face attribute (only the material
    // attribute 10002 is accepted); groups in the order their first face is met,
    // values (when asked) the whole value of each group's first face.
    // 0, -1 attribute not enabled, -13 another attribute, or a failed read's status.
    static int groupFaces(const std::vector<std::int32_t>& faceIds, const PolyHedronI& mesh,
                          EFaceAttributeID attributeId, std::vector<std::vector<std::int32_t>>& groups,
                          std::vector<FaceAttributeU>* values);
    // The same over the effective faces in ascending id order.
    static int groupFaces(const PolyHedronI& mesh, EFaceAttributeID attributeId,
                          std::vector<std::vector<std::int32_t>>& groups, std::vector<FaceAttributeU>* values);

    // --- edges and vertices of a face set. Exterior edges have exactly one
    // listed face, interior ones two or more; both relative to the set. Faces
    // that are not effective are skipped. 0, -1 without mesh, -9 when a
    // shell's faces cannot be read, or the status of a failed face read.
    static int getEdges(const SubPolyS& subPoly, std::set<PolyEdgeS>& edges);
    static int getEdges(const PolyShellI& shell, std::set<PolyEdgeS>& edges);
    static int getEdges(const SubPolyS& subPoly, EdgeStorageI& storage);
    static int getEdges(const PolyShellI& shell, EdgeStorageI& storage);
    static int getExteriorEdges(const SubPolyS& subPoly, std::set<PolyEdgeS>& edges);
    static int getExteriorEdges(const PolyShellI& shell, std::set<PolyEdgeS>& edges);
    static int getExteriorEdges(const SubPolyS& subPoly, EdgeStorageI& storage);
    static int getExteriorEdges(const PolyShellI& shell, EdgeStorageI& storage);
    static int getInteriorEdges(const SubPolyS& subPoly, std::set<PolyEdgeS>& edges);
    static int getInteriorEdges(const PolyShellI& shell, std::set<PolyEdgeS>& edges);
    static int getInteriorEdges(const SubPolyS& subPoly, EdgeStorageI& storage);
    static int getInteriorEdges(const PolyShellI& shell, EdgeStorageI& storage);
    static int getExteriorVertices(const SubPolyS& subPoly, std::unordered_set<std::int32_t>& vertexIds);
    static int getExteriorVertices(const PolyShellI& shell, std::unordered_set<std::int32_t>& vertexIds);
    static int getVerticesIncludedInFaces(const SubPolyS& subPoly, std::unordered_set<std::int32_t>& vertexIds);
    static int getVerticesIncludedInFaces(const SubPolyS& subPoly, std::vector<std::int32_t>& vertexIds);
    static int getVerticesIncludedInFaces(const PolyHedronI& mesh, std::unordered_set<std::int32_t>& vertexIds);
    static int getVerticesIncludedInFaces(const PolyHedronI& mesh, std::vector<std::int32_t>& vertexIds);

    // --- boundary loops. Half-edges of faces no other listed face shares,
    // chained head to tail (the region on their left). 0; -1 without mesh or
    // for a listed face that is not effective; -10 when a loop or polyline
    // cannot be made (the outputs then hold only what was made).
    static int getOutLoops(std::vector<PolyLoopI*>& loops, const SubPolyS& subPoly, int* openBoundaryCount,
                           std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace);
    static int getOutLoops(std::vector<std::unique_ptr<PolyLoopI>>& loops, const SubPolyS& subPoly,
                           int* openBoundaryCount, std::vector<std::unique_ptr<PolyLineI>>* openBoundaries,
                           bool PriorSameFace);
    // Border of a region split into the part on the mesh's own border (outer)
    // and the part against the rest of the mesh (inner), traced into
    // polylines over the mesh's cloud (closed ones repeat their first id).
    // 0, -9 for an unreadable face or edge (outputs empty), -10 when a
    // polyline cannot be made (outputs empty).
    static int getOuterAndInnerBoundaryPolyLines(std::vector<PolyLineI*>& outerLines,
                                                 std::vector<PolyLineI*>& innerLines, const SubPolyS& subPoly);

    // --- shells: connected pieces of a face set, through shared vertices or
    // shared edges; a piece is closed when every edge has a listed face across
    // it (edge connectivity only). Shells belong to the caller.
    // 0, -1 no mesh or no face, -9 a face cannot be read, -10 no shell object.
    static int getShells(std::vector<PolyShellI*>& shells, const SubPolyS& subPoly, bool vertexConnected);

    // Faces whose orientation disagrees with their shell: per shell, the
    // smaller of the two orientation classes (ties: the class not oriented
    // like the shell's smallest face). 0, -9, or 256 on a stop request.
    static int checkNormalOrientation(const PolyHedronI& mesh, std::vector<std::int32_t>& flippedFaces,
                                      std::vector<std::int32_t>* consistentFaces);

    // --- crossing faces. Faces sharing a vertex never count; quadrangles take
    // part with both of their triangles. The output is emptied first and
    // holds both faces of every crossing pair, ascending.
    // 0, -9 faces or tree unavailable, or the status of a failed tree search.
    static int checkSelfIntersection(const PolyHedronI& mesh, std::vector<std::int32_t>& faceIds);
    // Faces of the first set crossing faces of the second; -1 when the two
    // sets refer to different meshes.
    static int checkSelfIntersection(const SubPolyS& first, const SubPolyS& second,
                                     std::vector<std::int32_t>& faceIds);
    // Whether some face of the first mesh crosses some face of the second
    // (false also when a tree cannot be built, after a log line).
    static bool hasIntersection(const PolyHedronI& first, const PolyHedronI& second);

    // --- face-pair candidates for trimming: every pair of leaves, one of a
    // face tree over each mesh, whose boxes meet (touching counts), as the two
    // leaves' face ids in leaf order. Only faces listed together in one pair
    // can cross. The output is emptied first. 0, or the status of a tree
    // that cannot be built (output empty).
    static int checkFaceFaceIntersectionForTrim(
        const PolyHedronI& first, const PolyHedronI& second,
        std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>& candidates);

    // --- cross sections for trimming: the crossing pieces of mesh triangles
    // with cutting triangles, joined end to end where their ends lie within
    // tolerance[0] / 32 and kept when closed or running from mesh boundary to
    // mesh boundary. Pieces shorter than tolerance[0] / 128 are dropped.
    // Only triangles are supported. The raw crossings (when asked) are
    // emptied first. 0 sections found, 1 no crossing, 2 no closed or
    // boundary-to-boundary section (section outputs unchanged); -1 bad
    // argument or a candidate face that is not a triangle (nothing written).
    //
    // Projective: each cutter segment spans a wall along the unit projection
    // direction; wall triangle ids are 2s and 2s + 1 for the running segment
    // number s. -9 a cutter is refused (fewer than two points, zero
    // direction), -10 the face tree or tracer cannot be made, or a failed
    // tree build or search's status.
    static int getCrsSectionPolyLinesForTrimProjective(
        const PolyHedronI* mesh, const std::vector<std::vector<Numerix::PointT<double, 3>>>& cutters,
        const double* direction, const double* tolerance, std::vector<std::vector<PointOnFaceS>>& sections,
        std::vector<Intersect>* crossings);
    // Mutual: the first mesh cut by the second (otherId: the second mesh's
    // face). The second output receives the joined sections before the
    // boundary filter, the first those that pass it (filtered against the
    // first mesh). A failed face-pair search's status is passed up.
    static int getCrsSectionPolyLinesForTrimMutual(const PolyHedronI* first, const PolyHedronI* second,
                                                   const double* tolerance,
                                                   std::vector<std::vector<PointOnFaceS>>& firstSections,
                                                   std::vector<std::vector<PointOnFaceS>>& secondSections,
                                                   std::vector<Intersect>* crossings);

    // --- undercut faces of open shells (all of one mesh) against a base
    // plane: the pull direction points from the side of a shell's boundary
    // towards the plane; a face is undercut when its unit normal m has
    // m . pull > -sin(tolerance[1]). The region grows from the faces at the
    // boundary through undercut faces only. tolerance[0] is only logged.
    // 0; 1 some shell's boundary touches or crosses the plane (that shell
    // skipped, empty list); -1 no shell or a negative angle (nothing written).
    static int checkUnderCut(const std::vector<PolyShellI*>& shells, const Vectora::GeoPlaneI& plane,
                             const double* tolerance, int& count,
                             std::vector<std::vector<std::int32_t>>* faceIdsPerShell);
    // All undercut faces, shell by shell; true when there is at least one.
    static bool checkUnderCut(const std::vector<PolyShellI*>& shells, const Vectora::GeoPlaneI& plane,
                              const double* tolerance, std::vector<std::int32_t>& faceIds);

    // --- curvature per point slot from a quadric height fit over the
    // vertices reachable over edges within radius times the mean edge length.
    // Only the first three corners of a face are used. Rows of vertices
    // without a fit (fewer than five neighbourhood vertices) are zero.
    // k1 <= k2 with unit directions d1, d2 (one row per slot). Always 0.
    static int getPrincipalCurvature(Eigen::Matrix<double, -1, 1, 0, -1, 1>& k1,
                                     Eigen::Matrix<double, -1, -1, 0, -1, -1>& d1,
                                     Eigen::Matrix<double, -1, 1, 0, -1, 1>& k2,
                                     Eigen::Matrix<double, -1, -1, 0, -1, -1>& d2, const PolyHedronI& mesh,
                                     double radius, Eigen::Matrix<double, -1, -1, 0, -1, -1>* vertices,
                                     Eigen::Matrix<double, -1, -1, 0, -1, -1>* normals);
    // (k1 + k2) / 2 and k1 k2 per point slot, as n x 1 matrices.
    static Eigen::Matrix<double, -1, -1, 0, -1, -1> getMeanCurvature(const PolyHedronI& mesh, double radius);
    static Eigen::Matrix<double, -1, -1, 0, -1, -1> getGaussianCurvature(const PolyHedronI& mesh, double radius);

    // Shells whose every vertex lies within tolerance[0] on a face of another
    // shell that is not itself reported; shells are examined from the smallest
    // area, so of two coincident copies the one examined first is reported.
    // The returned shells belong to the caller, in shell order.
    // 0, -1 tolerance not positive, -9, a failed search's status, 256 stopped.
    static int checkOverlappedShell(const PolyHedronI& mesh, const double* tolerance,
                                    std::vector<PolyShellI*>& overlapped);

    // --- frames, segment feet, routes, regions and cube boxes.

    // Distinct edges of the listed faces in the order first met, and per
    // listed face the indices of its edges (an empty frame for a face that is
    // not effective). 0, -1 without mesh, or a failed face read's status
    // (edges then empty).
    static int convertFaceToFrame(std::vector<PolygonFrameS>& frames, std::vector<PolyEdgeS>& edges,
                                  const SubPolyS& subPoly);

    // Foot of point on the line origin + parameter * direction. 0, or 1 for a
    // direction not longer than min(1e-5, tolerance / 100) (foot = origin,
    // parameter 0); -1 for a null pointer.
    static int getNearestPointOnSegmentEx(const double* point, const double* origin, const double* direction,
                                          double tolerance, double* foot, double& parameter, double& distance);

    // Shortest route along mesh edges from start to goal, both included. 0, 1
    // when the goal cannot be reached (another shell), -1 when start or goal
    // is not an effective vertex. The route is emptied first.
    static int findRoute(std::vector<std::int32_t>& route, const PolyHedronI& mesh, std::int32_t startVertexId,
                         std::int32_t goalVertexId);

    // Faces within rings edge-adjacency rings of the seeds, reached through
    // and restricted to faces the predicate accepts (no particular order).
    // 0, or -1 for rings < 0, no output, no mesh or no predicate.
    static int dilateRegion(std::vector<std::int32_t>* faceIds, const PolyHedronI* mesh,
                            const std::vector<std::int32_t>& seedFaceIds, int rings,
                            const std::function<bool(std::int32_t)>& predicate);
    // The region without the faces within rings rings of its border (its
    // outside neighbours and, for triangles, the mesh border), counted through
    // faces the predicate accepts; rejected faces always stay. In region order.
    static int erodeRegion(std::vector<std::int32_t>* faceIds, const PolyHedronI* mesh,
                           const std::vector<std::int32_t>& regionFaceIds, int rings,
                           const std::function<bool(std::int32_t)>& predicate);

    // The mesh's box divided into a lattice of equal boxes (see Lattice), z
    // outermost, x innermost. Counts and outputs are reset first. 0; -1 for a
    // null pointer, a cell size that is not a positive finite number, or more
    // boxes than an int counts; -10 when the boxes cannot be stored.
    static int divideCubeBox(const PolyHedronI& mesh, const double* cellSize, const double* threshold,
                             int* counts, std::vector<Numerix::AABBT<double, 3>>& boxes);
    // With the faces lying in or crossing each box, list by list with the
    // boxes. Also -10 when the face tree or the box tracer cannot be made, or
    // the status of a failed tree build or search (outputs then reset).
    static int divideCubeBoxWithFaces(const PolyHedronI& mesh, const double* cellSize, const double* threshold,
                                      int* counts, std::vector<Numerix::AABBT<double, 3>>& boxes,
                                      std::vector<std::vector<std::int32_t>>& faceIds);
    // With the vertices in each box (point tree over the mesh's cloud).
    static int divideCubeBoxWithVertices(const PolyHedronI& mesh, const double* cellSize, const double* threshold,
                                         int* counts, std::vector<Numerix::AABBT<double, 3>>& boxes,
                                         std::vector<std::vector<std::int32_t>>& vertexIds);

    // --- face dumps. Without a face list every effective face is written.
    // STL: option bit 0 binary; quadrangles as two triangles; no file for an
    // empty selection. PLY: bit 0 binary little-endian, bit 1 double
    // coordinates, bit 2 whole vertex table with a face list.
    static void ExportFacesToSTL(const PolyHedronI& mesh, const std::string& path,
                                 const std::vector<std::int32_t>* faceIds, std::uint16_t options);
    static void ExportFacesToOFF(const PolyHedronI& mesh, const std::string& path,
                                 const std::vector<std::int32_t>* faceIds);
    static void ExportFacesToPLY(const PolyHedronI& mesh, const std::string& path,
                                 const std::vector<std::int32_t>* faceIds, std::uint16_t options);
    static void ExportToSTL(const PolyHedronI& mesh, const std::string& path, std::uint16_t options);
    static void ExportToOFF(const PolyHedronI& mesh, const std::string& path);
    static void ExportToPLY(const PolyHedronI& mesh, const std::string& path, std::uint16_t options);

    // Fills the hole bounded by loop (its ids taken on mesh) with new faces;
    // reverse flips the loop first. 0 filled, 1 filled but the asked-for
    // fairing failed, 2 filled with incomplete attribute transfer, 256 aborted,
    // -9 the filler failed, -10 no filler.
    static int fillHole(PolyHedronI* mesh, const PolyLoopI* loop, bool reverse, bool remesh, bool fair,
                        std::vector<std::int32_t>* newFaces, double targetLength);

    // --- quality repair: small faces, short edges, skewed, duplicated and
    // orphaned faces. Working faces are the target faces when given, else
    // every effective face. A triangle is small when its height (twice its
    // area over its longest edge) is at most the threshold, skewed when
    // height / longest edge is at most it; an edge is short when its length
    // is at most it. Quadrangles are never small or skewed. Statuses: 0, -1
    // negative threshold (counts untouched), -9 a mesh query or edit failed,
    // 256 stopped on request (partial counts kept, output lists not written).
    // Touched faces: faces changed around the repairs that are still
    // effective.

    // Small triangles in working-list order and, ascending, the faces across
    // their edges.
    static int countSmallFace(const PolyHedronI& mesh, double threshold, int& count,
                              std::vector<std::int32_t>* smallFaces, std::vector<std::int32_t>* adjacentFaces,
                              const std::vector<std::int32_t>* targetFaces);
    // Degenerate faces (a triangle repeating an id, a quadrangle with two equal
    // neighbouring corners), each recorded as the repeated id twice, then the
    // short edges in sorted order; faces: those on the edges of the found
    // faces, ascending.
    static int countSmallEdge(const PolyHedronI& mesh, double threshold, int& count, std::vector<PolyEdgeS>* edges,
                              std::vector<std::int32_t>* faces, const std::vector<std::int32_t>* targetFaces);
    // Deletes repeated triangles, mends pinched quadrangles, then collapses
    // short edges shortest first in up to 5 passes, onto the boundary end or
    // the end with the longer reach. A mesh left without edges is done.
    static int removeSmallEdge(PolyHedronI& mesh, double threshold, int& edgesRemoved, int& facesRemoved,
                               std::vector<std::int32_t>* touchedFaces, const std::vector<std::int32_t>* targetFaces);
    // Skewed triangles ascending and the faces across their edges.
    static int countSkewedFace(const PolyHedronI& mesh, double threshold, int& count,
                               std::vector<std::int32_t>* skewedFaces, std::vector<std::int32_t>* neighborFaces);
    // One pass over the skewed triangles, most skewed first: flip, collapse
    // a needle's short edge, or split the longest edge. count: repairs made.
    static int removeSkewedFace(PolyHedronI& mesh, double threshold, int& count,
                                std::vector<std::int32_t>* touchedFaces);
    // Faces on exactly the vertices of a lower face (triangles in any order,
    // quadrangles in the same order from the same corner): triangles then
    // quadrangles, each ascending; neighbours ascending.
    static int countUpsideDown(const PolyHedronI& mesh, int& count, std::vector<std::int32_t>* duplicatedFaces,
                               std::vector<std::int32_t>* neighborFaces);
    // Deletes them (vertices kept); neighbours are taken before the deletion.
    static int removeUpsideDown(PolyHedronI& mesh, int& count, std::vector<std::int32_t>* neighborFaces);
    // Deletes shells of at most one face and shells of two triangles on the
    // same three vertices; their vertices stay. 0 or -9.
    static int removeOrphanedShell(PolyHedronI& mesh);
    // --- nearest points and line crossings. None changes its target. A
    // distance limit that is positive and not the largest double limits the
    // search to that radius; any other value searches without limit. A tree
    // given by the caller must have been built over the same target; without
    // one the query builds its own. The second point after the target is not
    // read. 0 (or the tree search's status) found, 1 empty target, -1 bad
    // argument, -2 nothing within the limit, -9 a mesh query or a result write
    // failed, -10 no tree or tracer, or a failed tree build's status. The
    // result records kind 0 vertex or cloud point, 1 edge, 2 face interior,
    // 3 loop vertex, 4 loop segment, with their ids.
    static int getNearestPnt(const double* point, const PointCloudI& cloud, const double* unused,
                             ResultPointI& result, double distanceLimit, BVHPointI* tree);
    static int getNearestPnt(const double* point, const PolyHedronI& mesh, const double* unused,
                             ResultPointI& result, double distanceLimit, BVHFaceI* tree);
    static int getNearestPnt(const double* point, const SubPolyS& subPoly, const double* unused,
                             ResultPointI& result, double distanceLimit, BVHFaceI* tree);
    static int getNearestPnt(const double* point, const PolyShellI& shell, const double* unused,
                             ResultPointI& result, double distanceLimit, BVHFaceI* tree);
    // Among the faces within rings vertex rings of the start vertex (a
    // quadrangle as its first three corners); tolerances must not be negative.
    static int getNearestPnt(const double* point, const PolyHedronI& mesh, std::int32_t startVertexId, int rings,
                             const double* tolerances, ResultPointI& result, double distanceLimit);
    // On a closed loop; kind 3 (vertex id, its loop position) or 4 (the
    // segment's ids, larger first, and the positions i and i + 1).
    static int getNearestPnt(const double* point, const PolyLoopI& loop, ResultPointI& result);
    // On one edge: kind 0 (end id, 0) or 1 (both ids) with the parameter from
    // the edge's first (larger) id.
    static int getNearestPnt(const double* point, const PolyHedronI& mesh, const PolyEdgeS& edge,
                             ResultPointI& result);
    // Every face the line crosses, within [-range, range] along the unit
    // direction when range is positive and not the largest double.
    static int getIntersectionPnts(const double* linePoint, const double* direction, const PolyHedronI& mesh,
                                   const double* unused, ResultPointContainerI& crossings, double range,
                                   BVHFaceI* tree);
    // 1 when the line (not a ray) crosses the closed triangle, else 0;
    // crossing = a + u (b - a) + v (c - a) = p + t d.
    static int DetectLineFaceCrossing(const double* linePoint, const double* direction, const double* a,
                                      const double* b, const double* c, double& t, double& u, double& v);
    // The point of the face's edges nearest to where the line through point
    // (along direction, or the face normal for a zero direction) meets the
    // face's plane, and the face around the nearest corner whose centroid is
    // nearest to that crossing. 0, -1 bad argument or not a triangle, -9.
    static int getNearFaceAndNearPntByVtx(const double* point, const double* direction, std::int32_t faceId,
                                          const SubPolyS& subPoly, const double* tolerances, double* foundPoint,
                                          std::int32_t& foundFace);
    // The seeds, then ring after ring of faces sharing a vertex with the
    // faces found so far. 0, -1 without mesh, -9.
    static int getNeighborFacesOfFaces(int rings, const std::vector<std::int32_t>& seedFaceIds,
                                       const PolyHedronI* mesh, std::vector<std::int32_t>& faceIds);
    // --- small-face removal, combined small edge and face repair, spike noise.
    // Deletes degenerate faces (a triangle repeating an id, a quadrangle whose
    // opposite corners coincide), then removes small triangles lowest first in
    // up to 10 iterations: a needle loses its short edge, a cap is deleted,
    // merged with a small neighbour or pressed into a split of its neighbour.
    // With a dihedral angle (degrees, below 180) a cap is not merged into a
    // neighbour folded further against it. count: faces removed. 0, -1, -9,
    // -10 no non-manifold cleaner could be made, 256.
    static int removeSmallFace(PolyHedronI& mesh, double threshold, int& count,
                               std::vector<std::int32_t>* touchedFaces, const std::vector<std::int32_t>* targetFaces,
                               const double* dihedralAngle);
    // Degenerate faces, faces on short edges and small triangles as one set:
    // count, the set ascending, and the faces across their edges ascending.
    static int countSmallEdgeAndFace(const PolyHedronI& mesh, double threshold, int& count,
                                     std::vector<std::int32_t>* smallFaces, std::vector<std::int32_t>* adjacentFaces,
                                     const std::vector<std::int32_t>* targetFaces);
    // removeSmallEdge, then removeSmallFace. count: faces removed by both.
    // 0, -9 (any failure, a negative threshold included) or 256.
    static int removeSmallEdgeAndFace(PolyHedronI& mesh, double threshold, int& count,
                                      std::vector<std::int32_t>* touchedFaces,
                                      const std::vector<std::int32_t>* targetFaces, const double* dihedralAngle);
    // Spike vertices by score, highest first (equal scores by ascending id);
    // the mesh is not changed. Statuses as computeSpikeScores.
    static int detectSpikeNoise(const PolyHedronI& mesh, double threshold,
                                std::multimap<double, std::int32_t, std::greater<double>>& spikes);
    // Repairs each spike: a boundary vertex moves to the midpoint of its two
    // boundary neighbours, an interior one is cut out and its ring filled.
    // Lists: spikes found, faces of the repaired neighbourhoods (ascending,
    // only on a normal end) and spikes left alone (a non-manifold vertex, a
    // ring that cannot be filled). 0 some found, 1 none, 256, -9 a mesh query,
    // edit or the filling failed, -10 no hole filler or ring loop was made.
    static int correctSpikeNoise(PolyHedronI& mesh, double threshold, std::vector<std::int32_t>& detectedVertices,
                                 std::vector<std::int32_t>& correctedFaces, std::vector<std::int32_t>& failedVertices);

    // --- UV faces of a region by mean-value coordinates
    // Gives the region's faces (a parameterised mesh) UV faces: each
    // constraint vertex keeps its UV point (reusing a UV vertex of it standing
    // exactly there), every other corner of the region gets the weighted mean
    // of its ring by Floater's mean-value weights; an existing UV face keeps
    // its id and is rewritten as (u0, u1, u2, u2). Every unconstrained vertex
    // needs a closed first fan whose ring is free or constrained.
    // 0; -1 not parameterised or a region face not effective; -9 (nothing
    // created) an unconstrained vertex on a border, a ring vertex neither free
    // nor constrained, a degenerate ring or no finite solution, -9 also after a
    // failed UV vertex or UV face creation; -19 (nothing created) the sparse LU
    // factorisation failed.
    static int PolyMVCUVFaceCreator(const std::vector<std::pair<std::int32_t, Numerix::PointT<double, 2>>>& constraints,
                                    SubPolyS& region);
    // --- offset copy: every vertex moved along its vertex normal by the
    // signed distance; with smooth, normals away from sharp edges (faces
    // folded by more than the angle in degrees, and their 1-rings) are
    // smoothed first; with repair, vertices are pushed to the exact distance
    // from the source and those too near it or too far from it are cut out
    // and their holes zipped up (not for a zero distance, which moves
    // nothing). tolerances[0] is the distance tolerance,
    // tolerances[1] goes to the nearest-point search. Result (also in the
    // holder, which always receives status, mesh, distance and source): 0,
    // 1 every vertex was bad (the unrepaired copy is returned), 2 the copy
    // collapsed to within tolerances[0] of one point, -1 a tolerance missing
    // or negative or a distance not finite, -9 a step failed, or the mesh
    // has no face or the repair left none (no mesh). The offset mesh belongs
    // to the caller.
    static int offset(ResultOffsetI& result, const PolyHedronI& mesh, double distance, const double* tolerances,
                      bool smooth, double sharpAngle, bool repair);

    // --- feature-preserving vertex smoothing by normal voting tensors
    // Moves the vertices of the mesh, or the inner vertices of the face list
    // (its border vertices stay), in place; empty faces: the whole mesh.
    // angle: feature angle in degrees (0 to 90); afterwards a move longer
    // than 0.99 threshold becomes min(threshold + (L - threshold)
    // overThresholdCoef, 0.99 maxLength). 0 smoothed; 1 nothing applied
    // (no iteration, no vertex, or converged at once), mesh unchanged; -1 a
    // bad argument (mesh untouched); a region that cannot be read gives the
    // query's negative status. PolyDemandedCancel from the sink passes through.
    static int smooth(PolyHedronI& mesh, double angle, const std::vector<long>& faces, double threshold,
                      double overThresholdCoef, double maxLength, int iterations);
    // --- quadric-error simplification
    // Removes rate percent of the faces of a triangle mesh in place by edge
    // collapse, cheapest merged vertex first (link, normal-flip and
    // triangle-quality tests; faces collapsed to zero area are repaired).
    // 0 the target was reached (or the progress sink asked to stop), 1 it
    // stopped before the target, -10 an allocation failed. A stop request
    // throws PolyDemandedCancel from the sink through this call.
    static int simplifyByQEM(PolyHedronI& mesh, double rate);

    // --- segmentation into face groups
    // Each splits the faces of the mesh, or the listed faces, into groups that
    // follow one simple shape; groups are replaced on success and left alone
    // on failure; the mesh is only read. ByVSA: variational shape
    // approximation with the given number of planar proxies. ByFitting:
    // bottom-up merging of adjacent face clusters by their best plane, sphere
    // or cylinder fit, down to the number. Hybrid: VSA with firstStage
    // proxies (0 or less: chosen from the face count), then merging down to
    // the number. ByThreshold: VSA seeded while some face deviates per unit
    // area by at least normalThreshold (2(1 - cos angle)), then merging while
    // the fitting error over the squared region area stays at most
    // fittingThreshold (a squared distance); 0 skips the merging.
    // 0 groups written; 1 (threshold) every candidate merge was done; -1 a
    // listed face id outside the face table or listed twice; -9 a count of 0
    // or less, a first-stage count out of range or a negative threshold; -11
    // fewer faces than groups wanted; -12 a connected part got no proxy, or
    // the merging cannot reach the number.
    static int segmentationByVSA(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, int proxies);
    static int segmentationByVSA(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                 const std::vector<long>& faces, int proxies);
    static int segmentationByFitting(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, int clusters);
    static int segmentationByFitting(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                     const std::vector<long>& faces, int clusters);
    static int segmentationHybrid(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, int clusters,
                                  int firstStage);
    static int segmentationHybrid(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                  const std::vector<long>& faces, int clusters, int firstStage);
    static int segmentationByThreshold(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                       double normalThreshold, double fittingThreshold);
    static int segmentationByThreshold(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                       const std::vector<long>& faces, double normalThreshold,
                                       double fittingThreshold);
};

} // namespace Facetta
