#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <facetta/FacettaExport.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedron.h>

namespace Facetta {

class BVHNearestTracerI;
class BVHPointI;
struct NearestResultS;
struct SubPolyS;

// The UV-parameterised mesh: an owned 3D mesh, an owned 2D mesh in UV space,
// the UV face of every 3D face slot (-1 for none; the table may be shorter
// than the face table) and, per 3D vertex slot, the UV vertices standing at it.
// Constructors throw on bad input; the factory turns that into a null result.
class FACETTA_EXPORT ParameterizedPolyHedron : public ParameterizedPolyHedronI {
public:
    // Capacity of the empty UV mesh made when there is no UV input.
    static constexpr int kDefaultUVCapacity = 10000;
    // Above this many lookups the nearest-vertex search of a merge runs on
    // several threads.
    static constexpr std::size_t kSerialSearchLimit = 100;

    // Empty 3D and UV meshes with that capacity.
    explicit ParameterizedPolyHedron(int capacity);
    // A 3D mesh from points and faces (both taken over), without UV.
    ParameterizedPolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces);
    // 3D and UV meshes from their points and faces; relation[i] is the UV face
    // of 3D face i or -1 (taken over). All vectors are left empty.
    ParameterizedPolyHedron(std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                            std::vector<PolygonFaceS>& faces, std::vector<PolygonFaceS>& uvFaces,
                            std::vector<std::int32_t>& relation);
    // The same; the two id tables are accepted and not used.
    ParameterizedPolyHedron(std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                            std::vector<PolygonFaceS>& faces, std::vector<PolygonFaceS>& uvFaces,
                            std::vector<std::vector<std::int32_t>>& unusedA,
                            std::vector<std::vector<std::int32_t>>& unusedB, std::vector<std::int32_t>& relation);
    // Takes over the cloud (the caller's pointer becomes null) and the faces.
    ParameterizedPolyHedron(PointCloudI*& cloud, std::vector<PolygonFaceS>& faces,
                            const std::vector<std::int32_t>* deletedFaces);
    // Copy of any mesh: exact when homeomorphic or the source has no deleted
    // face, else dense; a parameterised source keeps its UV side.
    ParameterizedPolyHedron(const PolyHedronI& source, bool homeomorphic, IdMap* vertexMap, bool copyAttributes);
    // Copy of the listed faces with dense ids, with their UV faces.
    ParameterizedPolyHedron(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes);
    ~ParameterizedPolyHedron() override;

    ParameterizedPolyHedron(const ParameterizedPolyHedron&) = delete;
    ParameterizedPolyHedron& operator=(const ParameterizedPolyHedron&) = delete;

    bool getPolygon(std::int32_t index, Numerix::PolygonT<int, 3>& polygon) const override;
    std::int32_t getNumberOfPolygons() const override;

    // --- storage: vertices
    int getDimension() const override;
    bool isParameterized() const override;
    const PointCloudI* getPointCloudI() const override;
    PointCloudI* getPointCloudI() override;
    const double* getPointerOfPoint(std::int32_t vertexId) const override;
    int getCoordinatesOfPoint(std::int32_t vertexId, Point3& point) const override;
    int movePoints(const AffineMatrix& matrix) override;
    int getGravityPoint(Point3& gravity) const override;
    bool isIsolatedVertex(std::int32_t vertexId) const override;
    int getNumberOfIsolatedVertices() const override;
    bool hasIsolatedVertex() const override;
    int getNonIsolatedVertices(std::vector<std::int32_t>& vertexIds) const override;
    int createVertex(const double* coordinates, std::int32_t& vertexId, std::int32_t attributeTemplate) override;
    int createVertex(const Point3& coordinates, std::int32_t& vertexId, std::int32_t attributeTemplate) override;
    int createVertex(const double* coordinates, std::int32_t& vertexId, double tolerance,
                     std::int32_t attributeTemplate) override;
    int createVertex(const Point3& coordinates, std::int32_t& vertexId, double tolerance,
                     std::int32_t attributeTemplate) override;

    // --- storage: faces
    bool isEffectiveFace(std::int32_t faceId) const override;
    int getAllIdOfFace(std::vector<std::int32_t>& faceIds) const override;
    int getNumberOfFaces() const override;
    int getNextFace(std::int32_t& position) const override;
    int getVerticesOfFace(std::int32_t faceId, std::vector<std::int32_t>& vertexIds, bool check) const override;
    int getVerticesOfFace(std::int32_t faceId, int& count, std::int32_t* vertexIds, bool check) const override;
    const PolygonFaceS* getPointerOfFace(std::int32_t faceId) const override;
    int getPolygonFace(std::int32_t faceId, PolygonFaceS& face) const override;
    int getAllPolygonFace(std::vector<PolygonFaceS>& faces, bool effectiveOnly) const override;
    int replaceVertexOfFace(std::int32_t faceId, std::int32_t oldVertexId, std::int32_t newVertexId) override;
    int setVertexOfFace(std::int32_t faceId, int position, std::int32_t newVertexId) override;
    int createFace(const std::vector<std::int32_t>& vertexIds, std::int32_t& faceId,
                   std::int32_t attributeTemplate) override;
    int createFace(int count, const std::int32_t* vertexIds, std::int32_t& faceId,
                   std::int32_t attributeTemplate) override;
    int deleteFaces(const std::vector<std::int32_t>& faceIds, bool deleteVertices,
                    std::vector<std::int32_t>* deletedVertices, bool check) override;
    int deleteFace(std::int32_t faceId, bool deleteVertices, std::vector<std::int32_t>* deletedVertices,
                   bool check) override;

    // --- single-face geometry
    int getNormalOfFace(std::int32_t faceId, Point3& normal, double* area = nullptr) const override;
    int getNormalOfVertex(std::int32_t vertexId, int mode, Point3& normal) const override;

    // --- adjacency
    int getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::vector<std::int32_t>>& fans,
                                 std::vector<PolyEdgeS>* singularEdges = nullptr, bool iIgnoreOrientation = false,
                                 std::vector<bool>* closedFlags = nullptr,
                                 const std::vector<std::int32_t>* targetFaces = nullptr) const override;
    const FaceIdList* getPointerOfAdjacentFaces(std::int32_t vertexId) const override;
    int getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds) const override;
    int getNthAdjacentVerticesOfVertex(std::int32_t vertexId, int rings, std::vector<std::int32_t>& faceIds,
                                       std::vector<std::int32_t>* vertexIds = nullptr) const override;
    int getNthAdjacentFacesOfVertices(const std::vector<std::int32_t>& vertexIds, int rings,
                                      std::vector<std::int32_t>& faceIds,
                                      std::vector<std::int32_t>* ringVertexIds = nullptr) const override;
    int getAdjacentVerticesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& vertexIds) const override;
    int getFacesAroundVertex(std::int32_t vertexId, std::int32_t faceId, int direction,
                             std::vector<std::int32_t>& faceIds) const override;
    int getAdjacentFacesOfEdge(const PolyEdgeS& edge, std::vector<std::int32_t>& faceIds) const override;
    int getAdjacentFacesOfEdge(std::int32_t vertexP, std::int32_t vertexQ,
                               std::vector<std::int32_t>& faceIds) const override;
    int getAdjacentFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const override;
    int getAdjacentVerticesAndFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds,
                                            std::vector<std::int32_t>& vertexIds) const override;
    int getNeighborFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const override;
    int getLengthOfEdges(int& count, double& mean, double& maximum, std::int32_t& faceOfMaximum, double& minimum,
                         std::int32_t& faceOfMinimum) const override;
    int getLengthOfEdges(int& count, double& mean, double& maximum, double& minimum) const override;

    // --- local edits, merging, comparison
    int splitTriangle(std::int32_t vertexA, std::int32_t vertexB, std::int32_t newVertex,
                      std::vector<std::int32_t>& modifiedFaces, std::vector<std::int32_t>& newFaces,
                      bool copyAttributes) override;
    int flipTriangleEdge(std::int32_t vertexA, std::int32_t vertexB, std::vector<std::int32_t>& modifiedFaces,
                         bool checkGeometry) override;
    int isFlippable(std::int32_t vertexA, std::int32_t vertexB, bool checkGeometry) const override;
    int collapseTriangleEdge(std::int32_t keptVertex, std::int32_t removedVertex,
                             std::vector<std::int32_t>& modifiedFaces, std::vector<std::int32_t>& removedFaces,
                             bool checkTopology, bool checkGeometry, double minimumArea) override;
    int isCollapsible(std::int32_t keptVertex, std::int32_t removedVertex, bool checkTopology, bool checkGeometry,
                      double minimumArea) const override;
    int mergePolyHedron(std::vector<PolyHedronI*> meshes, bool weld, const std::vector<std::int32_t>* weldTargets,
                        double tolerance) override;
    int mergePolyHedron(int count, PolyHedronI* const* meshes, bool weld, const std::vector<std::int32_t>* weldTargets,
                        double tolerance) override;
    int mergePolyHedron(const PolyHedronI* other, bool weld, const std::vector<std::int32_t>* weldTargets,
                        double tolerance, IdMap* faceMap = nullptr, IdMap* vertexMap = nullptr) override;
    int compareMesh(const PolyHedronI* other, std::int32_t& differingFace) const override;

    // --- edges and boundary loops
    int getNumberOfEdges() const override;
    int getEdges(EdgeStorageI& storage) const override;
    int getEdges(std::set<PolyEdgeS>& edges) const override;
    int getEdges(std::unordered_set<PolyEdgeS>& edges) const override;
    std::vector<std::unique_ptr<PolyLoopI>>
    getOutLoops(const std::vector<std::int32_t>& faceIds, int* openBoundaryCount = nullptr,
                std::vector<std::unique_ptr<PolyLineI>>* openBoundaries = nullptr,
                bool PriorSameFace = false) const override;
    std::vector<std::unique_ptr<PolyLoopI>>
    getOutLoops(int* openBoundaryCount = nullptr, std::vector<std::unique_ptr<PolyLineI>>* openBoundaries = nullptr,
                bool PriorSameFace = false) const override;
    int getOutLoops(std::vector<PolyLoopI*>& loops, const std::vector<std::int32_t>& faceIds,
                    int* openBoundaryCount = nullptr, std::vector<PolyLineI*>* openBoundaries = nullptr,
                    bool PriorSameFace = false) const override;
    int getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount = nullptr,
                    std::vector<PolyLineI*>* openBoundaries = nullptr, bool PriorSameFace = false) const override;
    int getExteriorVertices(std::unordered_set<std::int32_t>& vertexIds) const override;
    int getInteriorEdges(std::set<PolyEdgeS>& edges) const override;
    int getExteriorEdges(std::set<PolyEdgeS>& edges) const override;
    int getGravityPointOfFace(std::int32_t faceId, Point3& gravity) const override;
    void reverseFace(std::int32_t faceId) override;
    int reverseFaces(std::vector<std::int32_t> faceIds) override;
    void reverseAllFaces() override;

    // --- normals, shells, connected faces
    int getNormalOfFaces(std::vector<Point3>& normals, std::vector<double>* areas = nullptr) const override;
    int getNormalOfVertices(int mode, std::vector<Point3>& normals) const override;
    int getShells(std::vector<PolyShellI*>& shells, std::int32_t attributeId = -1,
                  FaceAttributePredicate predicate = nullptr, bool vertexConnected = false) const override;
    int getConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const override;
    int getConnectedFaces(std::int32_t faceId, std::int32_t attributeId, FaceAttributePredicate predicate,
                          std::vector<std::int32_t>& faceIds) const override;
    int searchFacesByAttribute(std::int32_t attributeId, const FaceAttributeU& reference,
                               FaceAttributePredicate predicate, std::vector<std::int32_t>& faceIds) const override;
    bool hasDeletedFace() const override;
    bool getAreaOfFace(std::int32_t faceId, double& area) const override;
    int getNumberOfFaceSlots() const override;
    int getAspectRatioOfFace(std::int32_t faceId, double& ratio, double* longestEdge = nullptr) const override;
    int splitQuad(std::int32_t faceId, std::int32_t& newFaceId, bool check, bool copyAttributes) override;
    int quad2Tria(std::int32_t faceId) override;
    void reserveFaces(int count) override;
    void reserveVertices(int count) override;
    int getBaryCentricCoordinate(std::int32_t faceId, const double* point, double* barycentric,
                                 bool check) const override;
    int getBaryCentricCoordinate(std::int32_t faceId, const Point3& point, double* barycentric,
                                 bool check) const override;
    bool isEqual(const PolyHedronI* other) const override;

    // --- face attributes
    int enableAttribute(std::int32_t attributeId, const FaceAttributeU* initialValue = nullptr) override;
    bool hasAttribute() const override;
    bool isEnabledAttribute(std::int32_t attributeId, int* index = nullptr) const override;
    int getAttribute(std::int32_t faceId, std::int32_t attributeId, FaceAttributeU& value, bool check) const override;
    int getAttributeByIndex(std::int32_t faceId, int attributeIndex, FaceAttributeU& value, bool check) const override;
    int setAttribute(std::int32_t faceId, std::int32_t attributeId, const FaceAttributeU& value, bool check) override;
    int setAttributeByIndex(std::int32_t faceId, int attributeIndex, const FaceAttributeU& value, bool check) override;
    int setAttributeToAllFaces(std::int32_t attributeId, const FaceAttributeU& value) override;
    int setInitialValueOfAttribute(std::int32_t attributeId, const FaceAttributeU& value) override;
    void getAttributeList(std::vector<std::int32_t>& attributeIds,
                          std::vector<FaceAttributeU>* initialValues = nullptr) const override;
    int getInnerAndBorderVerticesOfFaces(const std::vector<std::int32_t>& faceIds,
                                         std::vector<std::int32_t>& innerVertices,
                                         std::vector<std::int32_t>& borderVertices) const override;
    int getCurvatureOfVertex(std::int32_t vertexId, double* curvatures, Point3* directions) const override;

    // --- dumps and copies
    void logData(LoggerI& logger, ELogLevel level, bool withFaces, bool withPoints, bool withAttributes) const override;
    void dumpData(bool skipDeleted) const override;
    void copyTopology(std::vector<PolygonFaceS>& faces, std::vector<FaceIdList>& vertexFaces,
                      FifoIdSet& deletedFaces) const override;
    void copyAttributes(std::vector<std::int32_t>& attributeIds,
                        std::vector<std::vector<FaceAttributeU>>& attributeValues,
                        std::vector<FaceAttributeU>& initialValues) const override;

    // --- UV side
    int getUVBoundaryBox(Box2& box) const override;
    const PolyHedronI* get3DPolyHedron() const override;
    PolyHedronI* get3DPolyHedron() override;
    PolyHedronI* getUVPolyHedron() const override;
    std::int32_t getUVFaceId(std::int32_t faceId) const override;
    void getUVFaceIds(const std::vector<std::int32_t>& faceIds, std::vector<std::int32_t>& uvFaceIds) const override;
    int getUVVertexIds(std::int32_t vertexId, std::unordered_set<std::int32_t>& uvVertexIds) const override;
    int getNumberOfUVVertices(std::int32_t vertexId) const override;
    int getUVCoordinateOfPoint(std::int32_t faceId, const Point3& point, Point2& uv) const override;
    int getUVVertexOfFace(std::int32_t faceId, std::int32_t vertexId, std::int32_t& uvVertexId,
                          Point2& uv) const override;
    int getUVCoordinateOfCorner(std::int32_t faceId, int corner, Point2& uv) const override;
    int getUVCoordinatesOfFace(std::int32_t faceId, std::vector<Point2>& uvs) const override;
    int setCoordinatesOfUVVertex(std::int32_t uvVertexId, const Point2& uv, bool check) override;
    int getUVShells(std::vector<PolyShellI*>& shells, std::vector<PolyShellI*>* uvShells = nullptr) const override;
    int getUVConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds,
                            std::vector<std::int32_t>* uvFaceIds = nullptr) const override;
    bool isUVSeamEdge(std::int32_t vertexA, std::int32_t vertexB) const override;
    int getUVSeamEdges(std::vector<PolyEdgeS>& edges) const override;
    int getUVSeamEdges(std::unordered_set<PolyEdgeS>& edges) const override;
    int getFacesWithoutUV(std::vector<std::int32_t>& faceIds) const override;
    int createUVVertex(std::int32_t vertexId, const double* uv, std::int32_t& uvVertexId,
                       std::int32_t attributeTemplate) override;
    int createUVVertex(std::int32_t vertexId, const Point2& uv, std::int32_t& uvVertexId,
                       std::int32_t attributeTemplate) override;
    int createUVVertex(const double* uv, std::int32_t& uvVertexId, std::int32_t attributeTemplate) override;
    int createUVVertex(const Point2& uv, std::int32_t& uvVertexId, std::int32_t attributeTemplate) override;
    int createFaceWithUV(const std::vector<std::int32_t>& vertexIds, const std::vector<std::int32_t>& uvVertexIds,
                         std::int32_t& faceId, std::int32_t attributeTemplate) override;
    int createFaceWithUV(int count, const std::int32_t* vertexIds, const std::int32_t* uvVertexIds,
                         std::int32_t& faceId, std::int32_t attributeTemplate) override;
    int createUVFace(const std::vector<std::int32_t>& uvVertexIds, std::int32_t faceId,
                     std::int32_t* uvFaceId = nullptr, std::int32_t attributeTemplate = -1) override;
    int createUVFace(int count, const std::int32_t* uvVertexIds, std::int32_t faceId,
                     std::int32_t* uvFaceId = nullptr, std::int32_t attributeTemplate = -1) override;
    int deleteUVFace(const std::vector<std::int32_t>& faceIds, std::vector<std::int32_t>* deletedUVVertices,
                     bool check) override;
    int deleteUVFaceOfFace(std::int32_t faceId, std::vector<std::int32_t>* deletedUVVertices, bool check) override;
    int clearUV() override;

    // One lookup slot of the nearest-vertex search: its tracer and the
    // container that receives the tracer's hit.
    struct SearchSlot {
        BVHNearestTracerI* tracer = nullptr;
        std::vector<NearestResultS>* hits = nullptr;
    };
    // For each listed source point, the id of the nearest tree point within
    // the tolerance, or -1. Runs on one thread per slot above
    // kSerialSearchLimit lookups; the answer does not depend on the number of
    // threads. -1 without slot; a failed tree search is returned.
    static int searchNearestPoints(const std::vector<std::int32_t>& pointIds, const PointCloudI& source,
                                   double tolerance, BVHPointI& tree, std::vector<std::int32_t>& nearest,
                                   const std::vector<SearchSlot>& slots);

private:
    // Relation entry of a face, -1 for none.
    std::int32_t uvFaceOf(std::int32_t faceId) const;
    // Makes the relation cover the face (new entries -1).
    void coverFace(std::int32_t faceId);
    // Makes the set table cover the vertex (new entries empty).
    void coverVertex(std::int32_t vertexId);
    // Fills the sets from the relation, corner by corner.
    void rebuildUVVertexSets();
    // The first member of the vertex's UV set, -1 when it has none.
    std::int32_t firstUVVertex(std::int32_t vertexId) const;
    const std::unordered_set<std::int32_t>& uvSetOf(std::int32_t vertexId) const;
    // UV faces by UV face slot: the 3D face pointing at each, or -1.
    std::vector<std::int32_t> invertRelation() const;
    // Removes the removed corner from a quadrangle on a collapsed edge.
    static void collapseQuadCorner(PolyHedron& mesh, std::int32_t faceId, std::int32_t removed, std::int32_t kept);
    // The two triangles of the edge for a flip with everything set that the
    // flip changes; the status of the checks.
    struct FlipPlan;
    int planFlip(std::int32_t vertexA, std::int32_t vertexB, bool checkGeometry, FlipPlan& plan) const;

    std::unique_ptr<PolyHedron> m_c3DPolyP;
    std::unique_ptr<PolyHedron> m_cUVPolyP;
    std::vector<std::int32_t> m_niRelUVFacIdA;
    std::vector<std::unordered_set<std::int32_t>> m_iUVVtxIdSetA;
};

} // namespace Facetta
