#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <facetta/EdgeDivisionS.h>
#include <facetta/FacettaExport.h>
#include <facetta/Intersect.h>
#include <facetta/PointIndexMap.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolygonFaceS.h>
#include <numerix/PointT.h>

namespace Facetta {

class PolyHedronI;
class BVHPointI;

// Re-triangulates single triangles of a mesh so that given points and
// segments become vertices and edges of the new triangles. The divider never
// changes faces of the caller's mesh: it triangulates in a work mesh of its
// own and hands the triangles back in the mesh's vertex ids.
//
// Tolerances derive from the model tolerance t: t/128 for on-line, crossing
// and snapping distances, t/32 for flat faces and end-point matching, t * 128
// as the start value of nearest-edge searches. 2D tests use the two projection
// axes that drop the dominant component of the face normal.
//
// One thread at a time per divider.
class FACETTA_EXPORT PolyFaceDivider {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using IdPair = std::pair<std::int32_t, std::int32_t>;

    // Failures of constrainedDelaunay besides -1, -9 and -10: a result that
    // would leave a crack or a crossing edge in the seam is not a success.
    static constexpr int kVertexOutside = -23;
    static constexpr int kConstraintNotRecovered = -24;

    // For deriving classes: no mesh, tolerance 0, axes unset, no work mesh.
    PolyFaceDivider();
    // Keeps the mesh (not owned) and the tolerance; the axes follow the normal.
    PolyFaceDivider(PolyHedronI* mesh, double tolerance, const Point3& normal);
    // Deletes the work mesh when there is one.
    virtual ~PolyFaceDivider();

    PolyFaceDivider(const PolyFaceDivider&) = delete;
    PolyFaceDivider& operator=(const PolyFaceDivider&) = delete;

    // Sets the two projection axes so that the dominant component of the
    // normal is dropped.
    void setProjectionAxes(const Point3& normal);

    // Turns every point into a vertex id of the mesh, reusing the nearest
    // vertex of the tree within the radius; one id per point, in input order.
    // 0; -10 when no sphere tracer can be made; -9 when creating a vertex fails
    // (the ids of the earlier points are listed, created vertices remain).
    static int addVertices(PolyHedronI* mesh, const std::vector<Point3>& points, double radius, BVHPointI* tree,
                           std::vector<std::int32_t>& vertexIds);

    // 2D crossing of the segments p1-p2 and q1-q2 (touching counts).
    bool isCrossing2D(const Point3& p1, const Point3& p2, const Point3& q1, const Point3& q2) const;
    // A crossing in which no end lies within t/128 of the other segment's line.
    bool isProperCrossing(const Point3& p1, const Point3& p2, const Point3& q1, const Point3& q2) const;
    // A crossing in which the ends of p lie farther than t/128 from q's line.
    bool isOneSidedCrossing(const Point3& p1, const Point3& p2, const Point3& q1, const Point3& q2) const;

    // Whether p lies on or in the triangle face of the divider's mesh. edge
    // receives the face edge (0: corner 0-1, 1: 1-2, 2: 2-0) within t/128 of
    // p, nearest first, or -1; parameter, when given, p's position along it.
    bool pointInTria(const Point3& p, std::int32_t face, int& edge, double* parameter = nullptr) const;

    // Divides the triangle face so that the given pairs become edges (a, b) or
    // vertices (v, v). faces receives the new triangles in mesh ids, edge
    // divisions the vertices placed on the face's three edges. 0 on success;
    // -1 when the face is not an effective triangle; -9 when a triangle split
    // fails; -10 when the work mesh or one of its vertices or faces cannot be
    // made; kVertexOutside when a vertex lies outside the face's reach;
    // kConstraintNotRecovered when a constraint edge stays crossed; 256 on a
    // stop request. The edge divisions are filled even on failure.
    int constrainedDelaunay(std::int32_t face, const std::vector<IdPair>& constraints,
                            std::vector<PolygonFaceS>& faces, std::vector<EdgeDivisionS>& edgeDivisions);

    // --- work-mesh operations used while a face is triangulated

    // Flips edges from the stack (used last in, first out) until none needs a
    // flip: towards the constraint edges (sorted ascending), and otherwise to
    // restore empty circumcircles. Constraint edges are never flipped.
    void relax(const std::vector<PolyEdgeS>& stack, const std::vector<PolyEdgeS>& constraints);
    // Whether the quadrangle a-b-c-d may be flipped from b-d to a-c: the
    // segments a-c and b-d cross in 2D and a and c lie away from b-d's line.
    bool isConvex(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) const;
    // The work-mesh edges with exactly two faces, ascending; returns the vector.
    std::vector<PolyEdgeS>& interiorEdges(std::vector<PolyEdgeS>& edges) const;
    // The work face that receives p: the first face of the nearest interior
    // edge within t/128 (edgePosition its position in the face), otherwise the
    // first face containing p in 2D (edgePosition -1). False when none.
    bool pointInTria(const Point3& p, std::int32_t& face, std::vector<std::int32_t>& faceVertices,
                     int& edgePosition) const;
    // Circumcircle of a work triangle in 3D.
    void circumCircle(std::int32_t face, double& radius, Point3& centre) const;

    // --- merging of intersection points

    // Segment form: merges the end points of the records by snapping them to
    // vertices and edges of the faces involved (also the second faces when
    // useSecondFaces), then grouping the rest.
    void mergePoints(const std::vector<Intersect>& records, std::vector<Point3>& mergedPoints,
                     PointIndexMap& pointIndexMap, bool useSecondFaces);
    // Point-list form: welds the points by the radius.
    void mergePoints(const std::vector<Point3>& points, double radius, std::vector<Point3>& mergedPoints,
                     PointIndexMap& pointIndexMap);
    // Cutter form: matches the end points with cutter vertices and with each
    // other in the plane normal to the cutting axis, writing the records'
    // vertex slots.
    void mergePoints(const std::vector<Point3>& points, const std::vector<std::int32_t>& cutterVertices,
                     std::vector<Intersect>& records);

protected:
    PolyHedronI* m_mesh = nullptr;     // not owned
    double m_tolerance = 0.0;
    double m_squaredTolerance = 0.0;
    std::uint32_t m_cuttingAxis = 0;   // set by deriving cutters
    std::int32_t m_axis0 = -1;         // first 2D coordinate
    std::int32_t m_axis1 = -1;         // second 2D coordinate
    PolyHedronI* m_workMesh = nullptr; // owned

private:
    // Working state of one triangulation, defined with the sources.
    class Work;
    friend class Work;
};

} // namespace Facetta
