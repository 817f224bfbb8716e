#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <facetta/FaceAttributeU.h>
#include <facetta/FaceIdList.h>
#include <facetta/FacettaExport.h>
#include <facetta/FifoIdSet.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolygonFaceS.h>
#include <numerix/ELogLevel.h>
#include <numerix/PointT.h>
#include <numerix/PolygonAccessorIT.h>
#include <numerix/PolygonT.h>

class LoggerI;

namespace Facetta {

class PointCloudI;
class PolyShellI;
class PolyLoopI;
class PolyLineI;
class EdgeStorageI;

// Map from an old vertex (or face) id to a new one.
using IdMap = std::unordered_map<std::int32_t, std::int32_t>;

// A polygon mesh: triangles and quadrangles over the vertices of a point cloud
// that the mesh owns. Face and vertex ids never change while the mesh lives;
// deleting marks a slot and creation reuses the oldest free slot first.
//
// The order of the virtual operations is part of the binary contract between
// libraries: append, never reorder.
class FACETTA_EXPORT PolyHedronI : public Numerix::PolygonAccessorIT<int, 3> {
public:
    using Point3 = Numerix::PointT<double, 3>;
    // Row-major 4x4 matrix of which the first three rows are used.
    using AffineMatrix = double[4][4];

    // Ids 0 to 2 of the face record at a slot (deleted slots included): a
    // triangle accessor, so a quadrangle hands out its first triangle only.
    // False past the end.
    bool getPolygon(std::int32_t index, Numerix::PolygonT<int, 3>& polygon) const override = 0;
    // Number of face slots.
    std::int32_t getNumberOfPolygons() const override = 0;

    virtual ~PolyHedronI();

    // --- storage: vertices
    virtual int getDimension() const = 0;
    virtual bool isParameterized() const = 0;
    virtual const PointCloudI* getPointCloudI() const = 0;
    virtual PointCloudI* getPointCloudI() = 0;
    virtual const double* getPointerOfPoint(std::int32_t vertexId) const = 0;
    virtual int getCoordinatesOfPoint(std::int32_t vertexId, Point3& point) const = 0;
    virtual int movePoints(const AffineMatrix& matrix) = 0;
    virtual int getGravityPoint(Point3& gravity) const = 0;
    virtual bool isIsolatedVertex(std::int32_t vertexId) const = 0;
    virtual int getNumberOfIsolatedVertices() const = 0;
    virtual bool hasIsolatedVertex() const = 0;
    virtual int getNonIsolatedVertices(std::vector<std::int32_t>& vertexIds) const = 0;
    virtual int createVertex(const double* coordinates, std::int32_t& vertexId, std::int32_t attributeTemplate) = 0;
    virtual int createVertex(const Point3& coordinates, std::int32_t& vertexId, std::int32_t attributeTemplate) = 0;
    virtual int createVertex(const double* coordinates, std::int32_t& vertexId, double tolerance,
                             std::int32_t attributeTemplate) = 0;
    virtual int createVertex(const Point3& coordinates, std::int32_t& vertexId, double tolerance,
                             std::int32_t attributeTemplate) = 0;

    // --- storage: faces
    virtual bool isEffectiveFace(std::int32_t faceId) const = 0;
    virtual int getAllIdOfFace(std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getNumberOfFaces() const = 0;
    virtual int getNextFace(std::int32_t& position) const = 0;
    virtual int getVerticesOfFace(std::int32_t faceId, std::vector<std::int32_t>& vertexIds, bool check) const = 0;
    virtual int getVerticesOfFace(std::int32_t faceId, int& count, std::int32_t* vertexIds, bool check) const = 0;
    virtual const PolygonFaceS* getPointerOfFace(std::int32_t faceId) const = 0;
    virtual int getPolygonFace(std::int32_t faceId, PolygonFaceS& face) const = 0;
    virtual int getAllPolygonFace(std::vector<PolygonFaceS>& faces, bool effectiveOnly) const = 0;
    virtual int replaceVertexOfFace(std::int32_t faceId, std::int32_t oldVertexId, std::int32_t newVertexId) = 0;
    virtual int setVertexOfFace(std::int32_t faceId, int position, std::int32_t newVertexId) = 0;
    virtual int createFace(const std::vector<std::int32_t>& vertexIds, std::int32_t& faceId,
                           std::int32_t attributeTemplate) = 0;
    virtual int createFace(int count, const std::int32_t* vertexIds, std::int32_t& faceId,
                           std::int32_t attributeTemplate) = 0;
    virtual int deleteFaces(const std::vector<std::int32_t>& faceIds, bool deleteVertices,
                            std::vector<std::int32_t>* deletedVertices, bool check) = 0;
    virtual int deleteFace(std::int32_t faceId, bool deleteVertices, std::vector<std::int32_t>* deletedVertices,
                           bool check) = 0;

    // --- single-face geometry
    virtual int getNormalOfFace(std::int32_t faceId, Point3& normal, double* area = nullptr) const = 0;
    virtual int getNormalOfVertex(std::int32_t vertexId, int mode, Point3& normal) const = 0;

    // --- adjacency
    virtual int getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::vector<std::int32_t>>& fans,
                                         std::vector<PolyEdgeS>* singularEdges = nullptr,
                                         bool iIgnoreOrientation = false, std::vector<bool>* closedFlags = nullptr,
                                         const std::vector<std::int32_t>* targetFaces = nullptr) const = 0;
    virtual const FaceIdList* getPointerOfAdjacentFaces(std::int32_t vertexId) const = 0;
    virtual int getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getNthAdjacentVerticesOfVertex(std::int32_t vertexId, int rings, std::vector<std::int32_t>& faceIds,
                                               std::vector<std::int32_t>* vertexIds = nullptr) const = 0;
    virtual int getNthAdjacentFacesOfVertices(const std::vector<std::int32_t>& vertexIds, int rings,
                                              std::vector<std::int32_t>& faceIds,
                                              std::vector<std::int32_t>* ringVertexIds = nullptr) const = 0;
    virtual int getAdjacentVerticesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& vertexIds) const = 0;
    virtual int getFacesAroundVertex(std::int32_t vertexId, std::int32_t faceId, int direction,
                                     std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getAdjacentFacesOfEdge(const PolyEdgeS& edge, std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getAdjacentFacesOfEdge(std::int32_t vertexP, std::int32_t vertexQ,
                                       std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getAdjacentFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getAdjacentVerticesAndFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds,
                                                    std::vector<std::int32_t>& vertexIds) const = 0;
    virtual int getNeighborFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getLengthOfEdges(int& count, double& mean, double& maximum, std::int32_t& faceOfMaximum,
                                 double& minimum, std::int32_t& faceOfMinimum) const = 0;
    virtual int getLengthOfEdges(int& count, double& mean, double& maximum, double& minimum) const = 0;

    // --- local edits, merging, comparison
    virtual int splitTriangle(std::int32_t vertexA, std::int32_t vertexB, std::int32_t newVertex,
                              std::vector<std::int32_t>& modifiedFaces, std::vector<std::int32_t>& newFaces,
                              bool copyAttributes) = 0;
    virtual int flipTriangleEdge(std::int32_t vertexA, std::int32_t vertexB, std::vector<std::int32_t>& modifiedFaces,
                                 bool checkGeometry) = 0;
    virtual int isFlippable(std::int32_t vertexA, std::int32_t vertexB, bool checkGeometry) const = 0;
    virtual int collapseTriangleEdge(std::int32_t keptVertex, std::int32_t removedVertex,
                                     std::vector<std::int32_t>& modifiedFaces, std::vector<std::int32_t>& removedFaces,
                                     bool checkTopology, bool checkGeometry, double minimumArea) = 0;
    virtual int isCollapsible(std::int32_t keptVertex, std::int32_t removedVertex, bool checkTopology,
                              bool checkGeometry, double minimumArea) const = 0;
    virtual int mergePolyHedron(std::vector<PolyHedronI*> meshes, bool weld,
                                const std::vector<std::int32_t>* weldTargets, double tolerance) = 0;
    virtual int mergePolyHedron(int count, PolyHedronI* const* meshes, bool weld,
                                const std::vector<std::int32_t>* weldTargets, double tolerance) = 0;
    virtual int mergePolyHedron(const PolyHedronI* other, bool weld, const std::vector<std::int32_t>* weldTargets,
                                double tolerance, IdMap* faceMap = nullptr, IdMap* vertexMap = nullptr) = 0;
    virtual int compareMesh(const PolyHedronI* other, std::int32_t& differingFace) const = 0;

    // --- edges and boundary loops
    virtual int getNumberOfEdges() const = 0;
    virtual int getEdges(EdgeStorageI& storage) const = 0;
    virtual int getEdges(std::set<PolyEdgeS>& edges) const = 0;
    virtual int getEdges(std::unordered_set<PolyEdgeS>& edges) const = 0;
    virtual std::vector<std::unique_ptr<PolyLoopI>>
    getOutLoops(const std::vector<std::int32_t>& faceIds, int* openBoundaryCount = nullptr,
                std::vector<std::unique_ptr<PolyLineI>>* openBoundaries = nullptr,
                bool PriorSameFace = false) const = 0;
    virtual std::vector<std::unique_ptr<PolyLoopI>>
    getOutLoops(int* openBoundaryCount = nullptr, std::vector<std::unique_ptr<PolyLineI>>* openBoundaries = nullptr,
                bool PriorSameFace = false) const = 0;
    virtual int getOutLoops(std::vector<PolyLoopI*>& loops, const std::vector<std::int32_t>& faceIds,
                            int* openBoundaryCount = nullptr, std::vector<PolyLineI*>* openBoundaries = nullptr,
                            bool PriorSameFace = false) const = 0;
    virtual int getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount = nullptr,
                            std::vector<PolyLineI*>* openBoundaries = nullptr, bool PriorSameFace = false) const = 0;
    virtual int getExteriorVertices(std::unordered_set<std::int32_t>& vertexIds) const = 0;
    virtual int getInteriorEdges(std::set<PolyEdgeS>& edges) const = 0;
    virtual int getExteriorEdges(std::set<PolyEdgeS>& edges) const = 0;

    virtual int getGravityPointOfFace(std::int32_t faceId, Point3& gravity) const = 0;

    virtual void reverseFace(std::int32_t faceId) = 0;
    virtual int reverseFaces(std::vector<std::int32_t> faceIds) = 0;
    virtual void reverseAllFaces() = 0;

    // --- normals, shells, connected faces
    virtual int getNormalOfFaces(std::vector<Point3>& normals, std::vector<double>* areas = nullptr) const = 0;
    virtual int getNormalOfVertices(int mode, std::vector<Point3>& normals) const = 0;
    virtual int getShells(std::vector<PolyShellI*>& shells, std::int32_t attributeId = -1,
                          FaceAttributePredicate predicate = nullptr, bool vertexConnected = false) const = 0;
    virtual int getConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const = 0;
    virtual int getConnectedFaces(std::int32_t faceId, std::int32_t attributeId, FaceAttributePredicate predicate,
                                  std::vector<std::int32_t>& faceIds) const = 0;
    virtual int searchFacesByAttribute(std::int32_t attributeId, const FaceAttributeU& reference,
                                       FaceAttributePredicate predicate, std::vector<std::int32_t>& faceIds) const = 0;

    virtual bool hasDeletedFace() const = 0;
    virtual bool getAreaOfFace(std::int32_t faceId, double& area) const = 0;
    virtual int getNumberOfFaceSlots() const = 0;
    virtual int getAspectRatioOfFace(std::int32_t faceId, double& ratio, double* longestEdge = nullptr) const = 0;
    virtual int splitQuad(std::int32_t faceId, std::int32_t& newFaceId, bool check, bool copyAttributes) = 0;
    virtual int quad2Tria(std::int32_t faceId) = 0;
    virtual void reserveFaces(int count) = 0;
    virtual void reserveVertices(int count) = 0;
    virtual int getBaryCentricCoordinate(std::int32_t faceId, const double* point, double* barycentric,
                                         bool check) const = 0;
    virtual int getBaryCentricCoordinate(std::int32_t faceId, const Point3& point, double* barycentric,
                                         bool check) const = 0;
    virtual bool isEqual(const PolyHedronI* other) const = 0;

    // --- face attributes
    virtual int enableAttribute(std::int32_t attributeId, const FaceAttributeU* initialValue = nullptr) = 0;
    virtual bool hasAttribute() const = 0;
    virtual bool isEnabledAttribute(std::int32_t attributeId, int* index = nullptr) const = 0;
    virtual int getAttribute(std::int32_t faceId, std::int32_t attributeId, FaceAttributeU& value,
                             bool check) const = 0;
    virtual int getAttributeByIndex(std::int32_t faceId, int attributeIndex, FaceAttributeU& value,
                                    bool check) const = 0;
    virtual int setAttribute(std::int32_t faceId, std::int32_t attributeId, const FaceAttributeU& value,
                             bool check) = 0;
    virtual int setAttributeByIndex(std::int32_t faceId, int attributeIndex, const FaceAttributeU& value,
                                    bool check) = 0;
    virtual int setAttributeToAllFaces(std::int32_t attributeId, const FaceAttributeU& value) = 0;
    virtual int setInitialValueOfAttribute(std::int32_t attributeId, const FaceAttributeU& value) = 0;
    virtual void getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<FaceAttributeU>* initialValues = nullptr) const = 0;

    virtual int getInnerAndBorderVerticesOfFaces(const std::vector<std::int32_t>& faceIds,
                                                 std::vector<std::int32_t>& innerVertices,
                                                 std::vector<std::int32_t>& borderVertices) const = 0;
    // Two principal curvatures and their two unit directions.
    virtual int getCurvatureOfVertex(std::int32_t vertexId, double* curvatures, Point3* directions) const = 0;

    // --- dumps and copies
    virtual void logData(LoggerI& logger, ELogLevel level, bool withFaces, bool withPoints,
                         bool withAttributes) const = 0;
    virtual void dumpData(bool skipDeleted) const = 0;
    virtual void copyTopology(std::vector<PolygonFaceS>& faces, std::vector<FaceIdList>& vertexFaces,
                              FifoIdSet& deletedFaces) const = 0;
    virtual void copyAttributes(std::vector<std::int32_t>& attributeIds,
                                std::vector<std::vector<FaceAttributeU>>& attributeValues,
                                std::vector<FaceAttributeU>& initialValues) const = 0;

protected:
    PolyHedronI() = default;
    PolyHedronI(const PolyHedronI&) = default;
    PolyHedronI& operator=(const PolyHedronI&) = default;
};

} // namespace Facetta
