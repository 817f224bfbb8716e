#pragma once

// Working state for dividing one face of a mesh overlay: the face's 2D frame
// and the nodes of its division graph (corners, points on its edges, segment
// ends and crossings), each a vertex of the overlay.

#include "boolean/BooleanRecords.h"

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Facetta {

struct FACETTA_EXPORT TriangleDividerS {
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;

    int faceId = -1;
    int uvFaceId = -1;
    Point3 xAxis, yAxis;
    Point2 edges2D[3];
    Point3 edges3D[3];
    Point2 edgesUV[3];
    Point3 corners3D[3];
    Point2 cornersUV[3];
    std::vector<Point2> nodePoints;
    std::vector<int> nodeVertexIds;
    std::vector<int> nodeUVIds;      // empty when the face has no UV face
    std::vector<int> nodeEdgeMasks;  // 1 edge 0, 2 edge 1, 4 edge 2; 0 inside
    std::unordered_map<int, int> vertexToNode;
    std::vector<int> nodeParents;    // union-find, -1 for a root
    PolyOverlayS& overlay;
    bool hasParameterizedMesh = false;
    const std::vector<Point3>& faceNormals;

    TriangleDividerS(PolyOverlayS& target, const std::vector<Point3>& normals);

    int getNumberOfNodes() const { return static_cast<int>(nodePoints.size()); }

    // False when a corner or UV corner cannot be read, the face has no normal
    // or its first edge is shorter than the machine epsilon.
    bool setUpTriangle(int face);
    // The node of the vertex, made at parameter t along triangle edge k
    // (from corner k) when it is new.
    int addEdgeNode(int k, int vertexId, double t);
    // The node of an existing vertex, placed by its barycentric weights when
    // new; -1 when its point cannot be read.
    int addInteriorNode(int vertexId);
    // A new overlay vertex at the frame point, with its node; its id, or -1
    // when the overlay refuses it.
    int addCrossingNode(const Point2& point);
    // The nodes from vertex a over the segment's points (sorted by parameter)
    // to vertex b; false when an end or a UV point cannot be read.
    bool addSegmentChain(const std::pair<int, int>& segment, const std::vector<SegmentPointS>& points,
                         std::deque<int>& chain);
    void uniteNodes(int x, int y);
    const std::vector<int>& flattenNodeUnion();

private:
    bool readPoint(int vertexId, Point3& point) const;
    bool readUVPoint(int uvId, Point2& point) const;
    int newNode(int vertexId, const Point2& position, int mask);
    bool appendUV(const Point2& uv);
    int findRoot(int node, int depth, int bound);
    void growParents();
};

// Pieces of intersection segments inside one face, with their owner segment.
struct FACETTA_EXPORT SegmentPieceListS {
    std::vector<int> owners;
    std::vector<int> nodesA;
    std::vector<int> nodesB;

    void append(int owner, int a, int b) {
        owners.push_back(owner);
        nodesA.push_back(a);
        nodesB.push_back(b);
    }
    int count() const { return static_cast<int>(owners.size()); }
    void clear() {
        owners.clear();
        nodesA.clear();
        nodesB.clear();
    }
};

} // namespace Facetta
