#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <facetta/FaceAttributeU.h>
#include <facetta/FaceIdList.h>
#include <facetta/FacettaExport.h>
#include <facetta/FifoIdSet.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/detail/AttributeTable.h>

namespace Facetta {

struct SubPolyS;
class FaceAcrossEdges;
class ParameterizedPolyHedron;

// The polygon mesh. Storage: the owned vertex cloud, the face table (face id =
// index), one incidence list per vertex slot (live faces using the vertex, in
// the order they were added), the free face slots (oldest first) and the face
// attribute tables (one value per face slot).
//
// Constructors throw on bad input after releasing what they built; the
// factory turns that into a null result. Every face of a constructed mesh
// refers to vertex slots of its cloud.
class FACETTA_EXPORT PolyHedron : public PolyHedronI {
public:
    // 1. Empty mesh of dimension 2 or 3 with room for the points, twice as many
    //    faces and vertex lists.
    PolyHedron(int dimension, int capacity);
    // 2. Takes over points, faces and prepared incidence lists.
    PolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces,
               std::vector<std::vector<std::int32_t>>& vertexFaces);
    // 3. Takes over points and faces; the incidence lists follow the face order.
    PolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces);
    // 4. Triangles (a, b, c) become the records (a, b, c, c).
    PolyHedron(std::vector<Point3>& points, const std::vector<Numerix::PolygonT<int, 3>>& triangles);
    // 5. A 2D mesh over copies of the points (the caller's vector is emptied).
    PolyHedron(std::vector<Numerix::PointT<double, 2>>& points, std::vector<PolygonFaceS>& faces);
    // 6. Takes over the cloud (the caller's pointer becomes null) and the faces;
    //    the listed faces are marked deleted.
    PolyHedron(PointCloudI*& cloud, std::vector<PolygonFaceS>& faces, const std::vector<std::int32_t>* deletedFaces);
    // 7. Copy of another mesh: exact (ids kept) or dense (effective faces and
    //    used vertices renumbered, old-to-new vertex ids in the map).
    PolyHedron(const PolyHedronI& source, bool dense, IdMap* vertexMap, bool copyAttributes);
    // 8. Copy of the listed faces of a mesh, in list order, with dense ids.
    PolyHedron(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes);
    ~PolyHedron() override;

    PolyHedron(const PolyHedron&) = delete;
    PolyHedron& operator=(const PolyHedron&) = delete;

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

    // Opposite vertex across the edge facing the corner v of face f, with the
    // face on the other side; 0 found (or v not in f), 1 no neighbour, -1 bad
    // input, -9 a query failed.
    int getOppositeVertexOfCorner(std::int32_t vertexId, std::int32_t faceId, std::int32_t& neighbourFace,
                                  std::int32_t& oppositeVertex) const;

    // Grows with every edit of the faces and, when the cloud is the library's
    // own, of the points: a cache of anything derived from the mesh (a search
    // tree) compares it to tell that it is out of date.
    std::uint64_t getEditCount() const;

    // --- direct access for the mesh's own algorithms (ids must be valid)
    const PolygonFaceS& faceRecord(std::int32_t faceId) const { return m_faceTable[static_cast<std::size_t>(faceId)]; }
    const std::vector<PolygonFaceS>& faceTable() const { return m_faceTable; }
    const std::vector<FaceIdList>& vertexFaceLists() const { return m_vertexFaces; }
    const FifoIdSet& deletedFaces() const { return m_deletedFaces; }
    // The incidence list of a vertex, an empty list past the end of the lists.
    const FaceIdList& facesOfVertex(std::int32_t vertexId) const {
        return vertexId >= 0 && static_cast<std::size_t>(vertexId) < m_vertexFaces.size()
                   ? m_vertexFaces[static_cast<std::size_t>(vertexId)]
                   : emptyList();
    }
    bool isFaceSlot(std::int32_t faceId) const {
        return faceId >= 0 && static_cast<std::size_t>(faceId) < m_faceTable.size();
    }
    bool isEffectiveFaceSlot(std::int32_t faceId) const {
        return isFaceSlot(faceId) && (m_deletedFaces.empty() || !m_deletedFaces.contains(faceId));
    }

protected:
    // The UV-parameterised mesh edits the records of its two meshes in place.
    friend class ParameterizedPolyHedron;

    // Grows the incidence lists, with empty lists, to the cloud's slot count.
    void growVertexLists();
    // Appends a face to the incidence lists of its vertices.
    void linkFace(std::int32_t faceId);
    // Incidence lists from the non-deleted faces, in face order.
    void buildVertexLists();
    // Every face refers to vertex slots of the cloud; throws otherwise.
    void validateFaces() const;
    static const FaceIdList& emptyList();
    // The faces across every edge, made on the first request (readers may
    // race to make it; one copy is kept) and valid until the next edit.
    const FaceAcrossEdges& faceAcrossEdges() const;
    // Called by every edit of the face records, incidence lists or free face
    // slots, which has the mesh to itself; counts the edit as well.
    void dropFaceAcrossEdges() noexcept;

    std::unique_ptr<PointCloudI> m_pointCloud;
    std::vector<PolygonFaceS> m_faceTable;
    std::vector<FaceIdList> m_vertexFaces;
    FifoIdSet m_deletedFaces;
    detail::AttributeTable<FaceAttributeU> m_attributes;
    mutable std::atomic<const FaceAcrossEdges*> m_faceAcrossEdges{nullptr};
    std::uint64_t m_faceEdits = 0;
};

} // namespace Facetta
