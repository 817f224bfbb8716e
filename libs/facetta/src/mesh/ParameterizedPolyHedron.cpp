// Storage of the UV-parameterised mesh: constructors, copies, and the
// operations that the 3D mesh answers on its own.
#include <facetta/ParameterizedPolyHedron.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <stdexcept>

namespace Facetta {

namespace {

std::unique_ptr<PolyHedron> emptyUVMesh(int capacity) { return std::make_unique<PolyHedron>(2, capacity); }

// Position of each listed UV face among the UV faces of a face list, in list
// order; faces without UV face get -1. Fills the UV face list too.
std::vector<std::int32_t> listUVFaces(const ParameterizedPolyHedronI& source, const std::vector<std::int32_t>& faces,
                                      std::vector<std::int32_t>& uvFaces) {
    std::vector<std::int32_t> relation(faces.size(), -1);
    uvFaces.clear();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const std::int32_t u = source.getUVFaceId(faces[i]);
        if (u < 0) continue;
        relation[i] = static_cast<std::int32_t>(uvFaces.size());
        uvFaces.push_back(u);
    }
    return relation;
}

const ParameterizedPolyHedronI& asParameterized(const PolyHedronI& source) {
    const auto* p = dynamic_cast<const ParameterizedPolyHedronI*>(&source);
    if (!p) throw std::invalid_argument("mesh claims UV data it does not have");
    return *p;
}

// Sub-mesh copy of the UV mesh over the listed UV faces, in list order.
std::unique_ptr<PolyHedron> copyUVFaces(const ParameterizedPolyHedronI& source, std::vector<std::int32_t>& uvFaces) {
    SubPolyS sub;
    sub.mMasterSP = source.getUVPolyHedron();
    if (!sub.mMasterSP) throw std::invalid_argument("mesh without UV mesh");
    sub.mFaceIds.swap(uvFaces);
    return std::make_unique<PolyHedron>(sub, nullptr, true);
}

} // namespace

ParameterizedPolyHedron::ParameterizedPolyHedron(int capacity)
    : m_c3DPolyP(std::make_unique<PolyHedron>(3, capacity)), m_cUVPolyP(emptyUVMesh(capacity)) {}

ParameterizedPolyHedron::ParameterizedPolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces)
    : m_c3DPolyP(std::make_unique<PolyHedron>(points, faces)), m_cUVPolyP(emptyUVMesh(kDefaultUVCapacity)) {}

ParameterizedPolyHedron::ParameterizedPolyHedron(std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                                 std::vector<PolygonFaceS>& faces,
                                                 std::vector<PolygonFaceS>& uvFaces,
                                                 std::vector<std::int32_t>& relation) {
    // Everything is checked before anything is taken over.
    const std::int32_t uvFaceCount = static_cast<std::int32_t>(uvFaces.size());
    if (relation.size() > faces.size()) throw std::invalid_argument("relation longer than the face table");
    for (std::size_t i = 0; i < relation.size(); ++i) {
        const std::int32_t u = relation[i];
        if (u < -1 || u >= uvFaceCount) throw std::out_of_range("relation names a missing UV face");
        if (u >= 0 && faces[i].getNumberOfVertex() != uvFaces[static_cast<std::size_t>(u)].getNumberOfVertex())
            throw std::invalid_argument("face and UV face differ in corner count");
    }
    m_c3DPolyP = std::make_unique<PolyHedron>(points, faces);
    m_cUVPolyP = std::make_unique<PolyHedron>(uvPoints, uvFaces);
    m_niRelUVFacIdA.swap(relation);
    relation.clear();
    rebuildUVVertexSets();
}

ParameterizedPolyHedron::ParameterizedPolyHedron(std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                                 std::vector<PolygonFaceS>& faces,
                                                 std::vector<PolygonFaceS>& uvFaces,
                                                 std::vector<std::vector<std::int32_t>>&,
                                                 std::vector<std::vector<std::int32_t>>&,
                                                 std::vector<std::int32_t>& relation)
    : ParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation) {}

ParameterizedPolyHedron::ParameterizedPolyHedron(PointCloudI*& cloud, std::vector<PolygonFaceS>& faces,
                                                 const std::vector<std::int32_t>* deletedFaces)
    : m_c3DPolyP(std::make_unique<PolyHedron>(cloud, faces, deletedFaces)),
      m_cUVPolyP(emptyUVMesh(kDefaultUVCapacity)) {}

ParameterizedPolyHedron::ParameterizedPolyHedron(const PolyHedronI& source, bool homeomorphic, IdMap* vertexMap,
                                                 bool copyAttributes) {
    if (!source.isParameterized()) {
        m_c3DPolyP = std::make_unique<PolyHedron>(source, !homeomorphic, vertexMap, copyAttributes);
        m_cUVPolyP = emptyUVMesh(kDefaultUVCapacity);
        m_niRelUVFacIdA.assign(static_cast<std::size_t>(source.getNumberOfFaceSlots()), -1);
        m_iUVVtxIdSetA.resize(static_cast<std::size_t>(source.getPointCloudI()->getNumberOfPointSlots()));
        return;
    }
    const ParameterizedPolyHedronI& param = asParameterized(source);
    const PolyHedronI* source3D = param.get3DPolyHedron();
    const PolyHedronI* sourceUV = param.getUVPolyHedron();
    if (!source3D || !sourceUV) throw std::invalid_argument("parameterised mesh without its meshes");
    if (homeomorphic || !source3D->hasDeletedFace()) {
        // Every id stays; a dense request on a source without holes still
        // fills the vertex map.
        m_c3DPolyP = std::make_unique<PolyHedron>(*source3D, !homeomorphic, vertexMap, copyAttributes);
        m_cUVPolyP = std::make_unique<PolyHedron>(*sourceUV, false, nullptr, true);
        const std::int32_t slots = m_c3DPolyP->getNumberOfFaceSlots();
        m_niRelUVFacIdA.assign(static_cast<std::size_t>(slots), -1);
        for (std::int32_t f = 0; f < slots; ++f)
            if (source3D->isEffectiveFace(f)) m_niRelUVFacIdA[static_cast<std::size_t>(f)] = param.getUVFaceId(f);
    } else {
        std::vector<std::int32_t> faces;
        if (source3D->getAllIdOfFace(faces) != 0) throw std::runtime_error("face list of the source cannot be read");
        std::vector<std::int32_t> uvFaces;
        std::vector<std::int32_t> relation = listUVFaces(param, faces, uvFaces);
        m_c3DPolyP = std::make_unique<PolyHedron>(*source3D, true, vertexMap, copyAttributes);
        m_cUVPolyP = copyUVFaces(param, uvFaces);
        m_niRelUVFacIdA.swap(relation);
    }
    rebuildUVVertexSets();
}

ParameterizedPolyHedron::ParameterizedPolyHedron(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes) {
    const PolyHedronI* source = subPoly.mMasterSP;
    if (!source) throw std::invalid_argument("sub-mesh without a mesh");
    m_c3DPolyP = std::make_unique<PolyHedron>(subPoly, vertexMap, copyAttributes);
    if (!source->isParameterized()) {
        m_cUVPolyP = emptyUVMesh(kDefaultUVCapacity);
        return;
    }
    const ParameterizedPolyHedronI& param = asParameterized(*source);
    std::vector<std::int32_t> uvFaces;
    std::vector<std::int32_t> relation = listUVFaces(param, subPoly.mFaceIds, uvFaces);
    m_cUVPolyP = copyUVFaces(param, uvFaces);
    m_niRelUVFacIdA.swap(relation);
    rebuildUVVertexSets();
}

ParameterizedPolyHedron::~ParameterizedPolyHedron() {
    m_cUVPolyP.reset();
    m_c3DPolyP.reset();
}

// ---------------------------------------------------------------- internals

std::int32_t ParameterizedPolyHedron::uvFaceOf(std::int32_t faceId) const {
    if (faceId < 0 || static_cast<std::size_t>(faceId) >= m_niRelUVFacIdA.size()) return -1;
    return m_niRelUVFacIdA[static_cast<std::size_t>(faceId)];
}

void ParameterizedPolyHedron::coverFace(std::int32_t faceId) {
    if (faceId >= 0 && static_cast<std::size_t>(faceId) >= m_niRelUVFacIdA.size())
        m_niRelUVFacIdA.resize(static_cast<std::size_t>(faceId) + 1, -1);
}

void ParameterizedPolyHedron::coverVertex(std::int32_t vertexId) {
    if (vertexId >= 0 && static_cast<std::size_t>(vertexId) >= m_iUVVtxIdSetA.size())
        m_iUVVtxIdSetA.resize(static_cast<std::size_t>(vertexId) + 1);
}

void ParameterizedPolyHedron::rebuildUVVertexSets() {
    m_iUVVtxIdSetA.clear();
    m_iUVVtxIdSetA.resize(static_cast<std::size_t>(m_c3DPolyP->getPointCloudI()->getNumberOfPointSlots()));
    const std::int32_t uvSlots = m_cUVPolyP->getNumberOfFaceSlots();
    for (std::size_t f = 0; f < m_niRelUVFacIdA.size(); ++f) {
        const std::int32_t u = m_niRelUVFacIdA[f];
        if (u < 0) continue;
        if (u >= uvSlots || static_cast<std::int32_t>(f) >= m_c3DPolyP->getNumberOfFaceSlots())
            throw std::out_of_range("relation names a missing face");
        const PolygonFaceS& face = m_c3DPolyP->faceRecord(static_cast<std::int32_t>(f));
        const PolygonFaceS& uvFace = m_cUVPolyP->faceRecord(u);
        const int n = face.getNumberOfVertex();
        for (int j = 0; j < n; ++j) {
            coverVertex(face[j]);
            m_iUVVtxIdSetA[static_cast<std::size_t>(face[j])].insert(uvFace[j]);
        }
    }
}

const std::unordered_set<std::int32_t>& ParameterizedPolyHedron::uvSetOf(std::int32_t vertexId) const {
    static const std::unordered_set<std::int32_t> empty;
    if (vertexId < 0 || static_cast<std::size_t>(vertexId) >= m_iUVVtxIdSetA.size()) return empty;
    return m_iUVVtxIdSetA[static_cast<std::size_t>(vertexId)];
}

// The smallest member, so that the choice does not depend on hashing.
std::int32_t ParameterizedPolyHedron::firstUVVertex(std::int32_t vertexId) const {
    const std::unordered_set<std::int32_t>& set = uvSetOf(vertexId);
    std::int32_t first = -1;
    for (std::int32_t u : set)
        if (first < 0 || u < first) first = u;
    return first;
}

std::vector<std::int32_t> ParameterizedPolyHedron::invertRelation() const {
    std::vector<std::int32_t> inverse(static_cast<std::size_t>(m_cUVPolyP->getNumberOfFaceSlots()), -1);
    for (std::size_t f = 0; f < m_niRelUVFacIdA.size(); ++f) {
        const std::int32_t u = m_niRelUVFacIdA[f];
        if (u >= 0 && static_cast<std::size_t>(u) < inverse.size())
            inverse[static_cast<std::size_t>(u)] = static_cast<std::int32_t>(f);
    }
    return inverse;
}

// ---------------------------------------------------------------- answered by the 3D mesh

bool ParameterizedPolyHedron::getPolygon(std::int32_t index, Numerix::PolygonT<int, 3>& polygon) const {
    return m_c3DPolyP->getPolygon(index, polygon);
}
std::int32_t ParameterizedPolyHedron::getNumberOfPolygons() const { return m_c3DPolyP->getNumberOfPolygons(); }
int ParameterizedPolyHedron::getDimension() const { return 3; }
bool ParameterizedPolyHedron::isParameterized() const { return true; }
const PointCloudI* ParameterizedPolyHedron::getPointCloudI() const { return m_c3DPolyP->getPointCloudI(); }
PointCloudI* ParameterizedPolyHedron::getPointCloudI() { return m_c3DPolyP->getPointCloudI(); }
const double* ParameterizedPolyHedron::getPointerOfPoint(std::int32_t vertexId) const {
    return m_c3DPolyP->getPointerOfPoint(vertexId);
}
int ParameterizedPolyHedron::getCoordinatesOfPoint(std::int32_t vertexId, Point3& point) const {
    return m_c3DPolyP->getCoordinatesOfPoint(vertexId, point);
}
int ParameterizedPolyHedron::movePoints(const AffineMatrix& matrix) { return m_c3DPolyP->movePoints(matrix); }
int ParameterizedPolyHedron::getGravityPoint(Point3& gravity) const { return m_c3DPolyP->getGravityPoint(gravity); }
bool ParameterizedPolyHedron::isIsolatedVertex(std::int32_t vertexId) const {
    return m_c3DPolyP->isIsolatedVertex(vertexId);
}
int ParameterizedPolyHedron::getNumberOfIsolatedVertices() const { return m_c3DPolyP->getNumberOfIsolatedVertices(); }
bool ParameterizedPolyHedron::hasIsolatedVertex() const { return m_c3DPolyP->hasIsolatedVertex(); }
int ParameterizedPolyHedron::getNonIsolatedVertices(std::vector<std::int32_t>& vertexIds) const {
    return m_c3DPolyP->getNonIsolatedVertices(vertexIds);
}

int ParameterizedPolyHedron::createVertex(const double* coordinates, std::int32_t& vertexId,
                                          std::int32_t attributeTemplate) {
    const int status = m_c3DPolyP->createVertex(coordinates, vertexId, attributeTemplate);
    if (status == 0) coverVertex(vertexId);
    return status;
}
int ParameterizedPolyHedron::createVertex(const Point3& coordinates, std::int32_t& vertexId,
                                          std::int32_t attributeTemplate) {
    return createVertex(coordinates.data(), vertexId, attributeTemplate);
}
int ParameterizedPolyHedron::createVertex(const double* coordinates, std::int32_t& vertexId, double tolerance,
                                          std::int32_t attributeTemplate) {
    const int status = m_c3DPolyP->createVertex(coordinates, vertexId, tolerance, attributeTemplate);
    if (status == 0) coverVertex(vertexId);
    return status;
}
int ParameterizedPolyHedron::createVertex(const Point3& coordinates, std::int32_t& vertexId, double tolerance,
                                          std::int32_t attributeTemplate) {
    return createVertex(coordinates.data(), vertexId, tolerance, attributeTemplate);
}

bool ParameterizedPolyHedron::isEffectiveFace(std::int32_t faceId) const { return m_c3DPolyP->isEffectiveFace(faceId); }
int ParameterizedPolyHedron::getAllIdOfFace(std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getAllIdOfFace(faceIds);
}
int ParameterizedPolyHedron::getNumberOfFaces() const { return m_c3DPolyP->getNumberOfFaces(); }
int ParameterizedPolyHedron::getNextFace(std::int32_t& position) const { return m_c3DPolyP->getNextFace(position); }
int ParameterizedPolyHedron::getVerticesOfFace(std::int32_t faceId, std::vector<std::int32_t>& vertexIds,
                                               bool check) const {
    return m_c3DPolyP->getVerticesOfFace(faceId, vertexIds, check);
}
int ParameterizedPolyHedron::getVerticesOfFace(std::int32_t faceId, int& count, std::int32_t* vertexIds,
                                               bool check) const {
    return m_c3DPolyP->getVerticesOfFace(faceId, count, vertexIds, check);
}
const PolygonFaceS* ParameterizedPolyHedron::getPointerOfFace(std::int32_t faceId) const {
    return m_c3DPolyP->getPointerOfFace(faceId);
}
int ParameterizedPolyHedron::getPolygonFace(std::int32_t faceId, PolygonFaceS& face) const {
    return m_c3DPolyP->getPolygonFace(faceId, face);
}
int ParameterizedPolyHedron::getAllPolygonFace(std::vector<PolygonFaceS>& faces, bool effectiveOnly) const {
    return m_c3DPolyP->getAllPolygonFace(faces, effectiveOnly);
}

int ParameterizedPolyHedron::getNormalOfFace(std::int32_t faceId, Point3& normal, double* area) const {
    return m_c3DPolyP->getNormalOfFace(faceId, normal, area);
}
int ParameterizedPolyHedron::getNormalOfVertex(std::int32_t vertexId, int mode, Point3& normal) const {
    return m_c3DPolyP->getNormalOfVertex(vertexId, mode, normal);
}
int ParameterizedPolyHedron::getAdjacentFacesOfVertex(std::int32_t vertexId,
                                                      std::vector<std::vector<std::int32_t>>& fans,
                                                      std::vector<PolyEdgeS>* singularEdges, bool iIgnoreOrientation,
                                                      std::vector<bool>* closedFlags,
                                                      const std::vector<std::int32_t>* targetFaces) const {
    return m_c3DPolyP->getAdjacentFacesOfVertex(vertexId, fans, singularEdges, iIgnoreOrientation, closedFlags,
                                                targetFaces);
}
const FaceIdList* ParameterizedPolyHedron::getPointerOfAdjacentFaces(std::int32_t vertexId) const {
    return m_c3DPolyP->getPointerOfAdjacentFaces(vertexId);
}
int ParameterizedPolyHedron::getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getAdjacentFacesOfVertex(vertexId, faceIds);
}
int ParameterizedPolyHedron::getNthAdjacentVerticesOfVertex(std::int32_t vertexId, int rings,
                                                            std::vector<std::int32_t>& faceIds,
                                                            std::vector<std::int32_t>* vertexIds) const {
    return m_c3DPolyP->getNthAdjacentVerticesOfVertex(vertexId, rings, faceIds, vertexIds);
}
int ParameterizedPolyHedron::getNthAdjacentFacesOfVertices(const std::vector<std::int32_t>& vertexIds, int rings,
                                                           std::vector<std::int32_t>& faceIds,
                                                           std::vector<std::int32_t>* ringVertexIds) const {
    return m_c3DPolyP->getNthAdjacentFacesOfVertices(vertexIds, rings, faceIds, ringVertexIds);
}
int ParameterizedPolyHedron::getAdjacentVerticesOfVertex(std::int32_t vertexId,
                                                         std::vector<std::int32_t>& vertexIds) const {
    return m_c3DPolyP->getAdjacentVerticesOfVertex(vertexId, vertexIds);
}
int ParameterizedPolyHedron::getFacesAroundVertex(std::int32_t vertexId, std::int32_t faceId, int direction,
                                                  std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getFacesAroundVertex(vertexId, faceId, direction, faceIds);
}
int ParameterizedPolyHedron::getAdjacentFacesOfEdge(const PolyEdgeS& edge, std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getAdjacentFacesOfEdge(edge, faceIds);
}
int ParameterizedPolyHedron::getAdjacentFacesOfEdge(std::int32_t vertexP, std::int32_t vertexQ,
                                                    std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getAdjacentFacesOfEdge(vertexP, vertexQ, faceIds);
}
int ParameterizedPolyHedron::getAdjacentFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getAdjacentFacesOfFace(faceId, faceIds);
}
int ParameterizedPolyHedron::getAdjacentVerticesAndFacesOfVertex(std::int32_t vertexId,
                                                                 std::vector<std::int32_t>& faceIds,
                                                                 std::vector<std::int32_t>& vertexIds) const {
    return m_c3DPolyP->getAdjacentVerticesAndFacesOfVertex(vertexId, faceIds, vertexIds);
}
int ParameterizedPolyHedron::getNeighborFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getNeighborFacesOfFace(faceId, faceIds);
}
int ParameterizedPolyHedron::getLengthOfEdges(int& count, double& mean, double& maximum, std::int32_t& faceOfMaximum,
                                              double& minimum, std::int32_t& faceOfMinimum) const {
    return m_c3DPolyP->getLengthOfEdges(count, mean, maximum, faceOfMaximum, minimum, faceOfMinimum);
}
int ParameterizedPolyHedron::getLengthOfEdges(int& count, double& mean, double& maximum, double& minimum) const {
    return m_c3DPolyP->getLengthOfEdges(count, mean, maximum, minimum);
}
int ParameterizedPolyHedron::isCollapsible(std::int32_t keptVertex, std::int32_t removedVertex, bool checkTopology,
                                           bool checkGeometry, double minimumArea) const {
    return m_c3DPolyP->isCollapsible(keptVertex, removedVertex, checkTopology, checkGeometry, minimumArea);
}
int ParameterizedPolyHedron::compareMesh(const PolyHedronI* other, std::int32_t& differingFace) const {
    return m_c3DPolyP->compareMesh(other, differingFace);
}
int ParameterizedPolyHedron::getNumberOfEdges() const { return m_c3DPolyP->getNumberOfEdges(); }
int ParameterizedPolyHedron::getEdges(EdgeStorageI& storage) const { return m_c3DPolyP->getEdges(storage); }
int ParameterizedPolyHedron::getEdges(std::set<PolyEdgeS>& edges) const { return m_c3DPolyP->getEdges(edges); }
int ParameterizedPolyHedron::getEdges(std::unordered_set<PolyEdgeS>& edges) const {
    return m_c3DPolyP->getEdges(edges);
}

// Loops are computed on the 3D mesh and then refer to this mesh.
std::vector<std::unique_ptr<PolyLoopI>>
ParameterizedPolyHedron::getOutLoops(const std::vector<std::int32_t>& faceIds, int* openBoundaryCount,
                                     std::vector<std::unique_ptr<PolyLineI>>* openBoundaries,
                                     bool PriorSameFace) const {
    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    const int status = getOutLoops(loops, faceIds, openBoundaryCount, openBoundaries ? &lines : nullptr, PriorSameFace);
    std::vector<std::unique_ptr<PolyLoopI>> owned;
    if (openBoundaries) openBoundaries->clear();
    if (status != 0) return owned;
    for (PolyLoopI* l : loops) owned.emplace_back(l);
    if (openBoundaries)
        for (PolyLineI* l : lines) openBoundaries->emplace_back(l);
    return owned;
}

std::vector<std::unique_ptr<PolyLoopI>>
ParameterizedPolyHedron::getOutLoops(int* openBoundaryCount, std::vector<std::unique_ptr<PolyLineI>>* openBoundaries,
                                     bool PriorSameFace) const {
    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    const int status = getOutLoops(loops, openBoundaryCount, openBoundaries ? &lines : nullptr, PriorSameFace);
    std::vector<std::unique_ptr<PolyLoopI>> owned;
    if (openBoundaries) openBoundaries->clear();
    if (status != 0) return owned;
    for (PolyLoopI* l : loops) owned.emplace_back(l);
    if (openBoundaries)
        for (PolyLineI* l : lines) openBoundaries->emplace_back(l);
    return owned;
}

int ParameterizedPolyHedron::getOutLoops(std::vector<PolyLoopI*>& loops, const std::vector<std::int32_t>& faceIds,
                                         int* openBoundaryCount, std::vector<PolyLineI*>* openBoundaries,
                                         bool PriorSameFace) const {
    std::vector<PolyLoopI*> found;
    const int status = m_c3DPolyP->getOutLoops(found, faceIds, openBoundaryCount, openBoundaries, PriorSameFace);
    if (status != 0) return status;
    auto* self = const_cast<ParameterizedPolyHedron*>(this);
    for (PolyLoopI* l : found) l->setPolyHedronI(self);
    loops.swap(found);
    return 0;
}

int ParameterizedPolyHedron::getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount,
                                         std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) const {
    std::vector<PolyLoopI*> found;
    const int status = m_c3DPolyP->getOutLoops(found, openBoundaryCount, openBoundaries, PriorSameFace);
    if (status != 0) return status;
    auto* self = const_cast<ParameterizedPolyHedron*>(this);
    for (PolyLoopI* l : found) l->setPolyHedronI(self);
    loops.swap(found);
    return 0;
}

int ParameterizedPolyHedron::getExteriorVertices(std::unordered_set<std::int32_t>& vertexIds) const {
    return m_c3DPolyP->getExteriorVertices(vertexIds);
}
int ParameterizedPolyHedron::getInteriorEdges(std::set<PolyEdgeS>& edges) const {
    return m_c3DPolyP->getInteriorEdges(edges);
}
int ParameterizedPolyHedron::getExteriorEdges(std::set<PolyEdgeS>& edges) const {
    return m_c3DPolyP->getExteriorEdges(edges);
}
int ParameterizedPolyHedron::getGravityPointOfFace(std::int32_t faceId, Point3& gravity) const {
    return m_c3DPolyP->getGravityPointOfFace(faceId, gravity);
}
int ParameterizedPolyHedron::getNormalOfFaces(std::vector<Point3>& normals, std::vector<double>* areas) const {
    return m_c3DPolyP->getNormalOfFaces(normals, areas);
}
int ParameterizedPolyHedron::getNormalOfVertices(int mode, std::vector<Point3>& normals) const {
    return m_c3DPolyP->getNormalOfVertices(mode, normals);
}

int ParameterizedPolyHedron::getShells(std::vector<PolyShellI*>& shells, std::int32_t attributeId,
                                       FaceAttributePredicate predicate, bool vertexConnected) const {
    std::vector<PolyShellI*> found;
    const int status = m_c3DPolyP->getShells(found, attributeId, predicate, vertexConnected);
    if (status < 0) {
        for (PolyShellI* s : found) delete s;
        return status;
    }
    auto* self = const_cast<ParameterizedPolyHedron*>(this);
    for (PolyShellI* s : found) s->setPolyHedron(self);
    shells.swap(found);
    return 0;
}

int ParameterizedPolyHedron::getConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getConnectedFaces(faceId, faceIds);
}
int ParameterizedPolyHedron::getConnectedFaces(std::int32_t faceId, std::int32_t attributeId,
                                               FaceAttributePredicate predicate,
                                               std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->getConnectedFaces(faceId, attributeId, predicate, faceIds);
}
int ParameterizedPolyHedron::searchFacesByAttribute(std::int32_t attributeId, const FaceAttributeU& reference,
                                                    FaceAttributePredicate predicate,
                                                    std::vector<std::int32_t>& faceIds) const {
    return m_c3DPolyP->searchFacesByAttribute(attributeId, reference, predicate, faceIds);
}
bool ParameterizedPolyHedron::hasDeletedFace() const { return m_c3DPolyP->hasDeletedFace(); }
bool ParameterizedPolyHedron::getAreaOfFace(std::int32_t faceId, double& area) const {
    return m_c3DPolyP->getAreaOfFace(faceId, area);
}
int ParameterizedPolyHedron::getNumberOfFaceSlots() const { return m_c3DPolyP->getNumberOfFaceSlots(); }
int ParameterizedPolyHedron::getAspectRatioOfFace(std::int32_t faceId, double& ratio, double* longestEdge) const {
    return m_c3DPolyP->getAspectRatioOfFace(faceId, ratio, longestEdge);
}
void ParameterizedPolyHedron::reserveFaces(int count) { m_c3DPolyP->reserveFaces(count); }
void ParameterizedPolyHedron::reserveVertices(int count) { m_c3DPolyP->reserveVertices(count); }
int ParameterizedPolyHedron::getBaryCentricCoordinate(std::int32_t faceId, const double* point, double* barycentric,
                                                      bool check) const {
    return m_c3DPolyP->getBaryCentricCoordinate(faceId, point, barycentric, check);
}
int ParameterizedPolyHedron::getBaryCentricCoordinate(std::int32_t faceId, const Point3& point, double* barycentric,
                                                      bool check) const {
    return m_c3DPolyP->getBaryCentricCoordinate(faceId, point, barycentric, check);
}
bool ParameterizedPolyHedron::isEqual(const PolyHedronI* other) const { return m_c3DPolyP->isEqual(other); }

int ParameterizedPolyHedron::enableAttribute(std::int32_t attributeId, const FaceAttributeU* initialValue) {
    return m_c3DPolyP->enableAttribute(attributeId, initialValue);
}
bool ParameterizedPolyHedron::hasAttribute() const { return m_c3DPolyP->hasAttribute(); }
bool ParameterizedPolyHedron::isEnabledAttribute(std::int32_t attributeId, int* index) const {
    return m_c3DPolyP->isEnabledAttribute(attributeId, index);
}
int ParameterizedPolyHedron::getAttribute(std::int32_t faceId, std::int32_t attributeId, FaceAttributeU& value,
                                          bool check) const {
    return m_c3DPolyP->getAttribute(faceId, attributeId, value, check);
}
int ParameterizedPolyHedron::getAttributeByIndex(std::int32_t faceId, int attributeIndex, FaceAttributeU& value,
                                                 bool check) const {
    return m_c3DPolyP->getAttributeByIndex(faceId, attributeIndex, value, check);
}
int ParameterizedPolyHedron::setAttribute(std::int32_t faceId, std::int32_t attributeId, const FaceAttributeU& value,
                                          bool check) {
    return m_c3DPolyP->setAttribute(faceId, attributeId, value, check);
}
int ParameterizedPolyHedron::setAttributeByIndex(std::int32_t faceId, int attributeIndex, const FaceAttributeU& value,
                                                 bool check) {
    return m_c3DPolyP->setAttributeByIndex(faceId, attributeIndex, value, check);
}
int ParameterizedPolyHedron::setAttributeToAllFaces(std::int32_t attributeId, const FaceAttributeU& value) {
    return m_c3DPolyP->setAttributeToAllFaces(attributeId, value);
}
int ParameterizedPolyHedron::setInitialValueOfAttribute(std::int32_t attributeId, const FaceAttributeU& value) {
    return m_c3DPolyP->setInitialValueOfAttribute(attributeId, value);
}
void ParameterizedPolyHedron::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                               std::vector<FaceAttributeU>* initialValues) const {
    m_c3DPolyP->getAttributeList(attributeIds, initialValues);
}
int ParameterizedPolyHedron::getInnerAndBorderVerticesOfFaces(const std::vector<std::int32_t>& faceIds,
                                                              std::vector<std::int32_t>& innerVertices,
                                                              std::vector<std::int32_t>& borderVertices) const {
    return m_c3DPolyP->getInnerAndBorderVerticesOfFaces(faceIds, innerVertices, borderVertices);
}
int ParameterizedPolyHedron::getCurvatureOfVertex(std::int32_t vertexId, double* curvatures,
                                                  Point3* directions) const {
    return m_c3DPolyP->getCurvatureOfVertex(vertexId, curvatures, directions);
}
void ParameterizedPolyHedron::copyTopology(std::vector<PolygonFaceS>& faces, std::vector<FaceIdList>& vertexFaces,
                                           FifoIdSet& deletedFaces) const {
    m_c3DPolyP->copyTopology(faces, vertexFaces, deletedFaces);
}
void ParameterizedPolyHedron::copyAttributes(std::vector<std::int32_t>& attributeIds,
                                             std::vector<std::vector<FaceAttributeU>>& attributeValues,
                                             std::vector<FaceAttributeU>& initialValues) const {
    m_c3DPolyP->copyAttributes(attributeIds, attributeValues, initialValues);
}

} // namespace Facetta
