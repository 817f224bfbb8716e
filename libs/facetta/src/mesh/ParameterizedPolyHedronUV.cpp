// The UV side of the parameterised mesh: queries, seams, UV shells and the
// creation and removal of UV vertices and faces.
#include <facetta/ParameterizedPolyHedron.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

namespace Facetta {

namespace {

using Point2 = ParameterizedPolyHedronI::Point2;
using Point3 = PolyHedronI::Point3;

// Parameters (s, t) of the point on the bilinear patch of a quadrangle,
// corners in cyclic order, that comes nearest to p (Gauss-Newton from the
// centre). False when the patch is degenerate.
bool inverseBilinear(const Point3 (&c)[4], const Point3& p, double& s, double& t) {
    s = t = 0.5;
    const Point3 e1 = c[1] - c[0], e3 = c[3] - c[0], e13 = c[0] - c[1] + c[2] - c[3];
    const double scale = std::max({e1.length(), e3.length(), (c[2] - c[0]).length()});
    if (!(scale > 0.0)) return false;
    for (int iteration = 0; iteration < 50; ++iteration) {
        const Point3 f = c[0] + e1 * s + e3 * t + e13 * (s * t) - p;
        const Point3 ds = e1 + e13 * t, dt = e3 + e13 * s;
        const double a = ds.dot(ds), b = ds.dot(dt), d = dt.dot(dt);
        const double det = a * d - b * b;
        if (!(std::fabs(det) > 1e-24 * scale * scale * scale * scale)) return false;
        const double gs = ds.dot(f), gt = dt.dot(f);
        const double stepS = (d * gs - b * gt) / det, stepT = (a * gt - b * gs) / det;
        s -= stepS;
        t -= stepT;
        if (std::fabs(stepS) + std::fabs(stepT) < 1e-14) break;
    }
    return std::isfinite(s) && std::isfinite(t);
}

} // namespace

int ParameterizedPolyHedron::getUVBoundaryBox(Box2& box) const {
    Numerix::AABBT<double, 3> box3;
    const int status = PolyHedronOperator::getBoundaryBox(*m_cUVPolyP, box3);
    if (status < 0) return status;
    box.set(Point2(box3.getMin()[0], box3.getMin()[1]), Point2(box3.getMax()[0], box3.getMax()[1]));
    return status;
}

const PolyHedronI* ParameterizedPolyHedron::get3DPolyHedron() const { return m_c3DPolyP.get(); }
PolyHedronI* ParameterizedPolyHedron::get3DPolyHedron() { return m_c3DPolyP.get(); }
PolyHedronI* ParameterizedPolyHedron::getUVPolyHedron() const { return m_cUVPolyP.get(); }

std::int32_t ParameterizedPolyHedron::getUVFaceId(std::int32_t faceId) const { return uvFaceOf(faceId); }

void ParameterizedPolyHedron::getUVFaceIds(const std::vector<std::int32_t>& faceIds,
                                           std::vector<std::int32_t>& uvFaceIds) const {
    std::vector<std::int32_t> found;
    for (std::int32_t f : faceIds) {
        const std::int32_t u = uvFaceOf(f);
        if (u >= 0) found.push_back(u);
    }
    uvFaceIds.swap(found);
}

int ParameterizedPolyHedron::getUVVertexIds(std::int32_t vertexId, std::unordered_set<std::int32_t>& uvVertexIds) const {
    uvVertexIds = uvSetOf(vertexId);
    return 0;
}

int ParameterizedPolyHedron::getNumberOfUVVertices(std::int32_t vertexId) const {
    return static_cast<int>(uvSetOf(vertexId).size());
}

int ParameterizedPolyHedron::getUVCoordinateOfPoint(std::int32_t faceId, const Point3& point, Point2& uv) const {
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return -1;
    int count = 0;
    std::int32_t corners[4];
    int status = m_cUVPolyP->getVerticesOfFace(u, count, corners, true);
    if (status < 0) return status;
    Point3 uvCorner[4];
    for (int i = 0; i < count; ++i) {
        status = m_cUVPolyP->getCoordinatesOfPoint(corners[i], uvCorner[i]);
        if (status < 0) return status;
    }
    if (count == 3) {
        double w[3];
        status = m_c3DPolyP->getBaryCentricCoordinate(faceId, point, w, true);
        if (status == 0) {
            const Point3 r = uvCorner[0] * w[0] + uvCorner[1] * w[1] + uvCorner[2] * w[2];
            uv = Point2(r[0], r[1]);
            return 0;
        }
    } else {
        // A quadrangle interpolates over its bilinear patch.
        std::int32_t ids[4];
        int n = 0;
        Point3 corner3[4];
        bool read = m_c3DPolyP->getVerticesOfFace(faceId, n, ids, true) == 0 && n == 4;
        for (int i = 0; read && i < 4; ++i) read = m_c3DPolyP->getCoordinatesOfPoint(ids[i], corner3[i]) == 0;
        double s = 0.0, t = 0.0;
        if (read && inverseBilinear(corner3, point, s, t)) {
            const Point3 r = uvCorner[0] * ((1 - s) * (1 - t)) + uvCorner[1] * (s * (1 - t)) + uvCorner[2] * (s * t) +
                             uvCorner[3] * ((1 - s) * t);
            uv = Point2(r[0], r[1]);
            return 0;
        }
    }
    // A degenerate face has no exact image: the centre of its UV corners.
    Point3 sum;
    for (int i = 0; i < count; ++i) sum += uvCorner[i];
    uv = Point2(sum[0] / count, sum[1] / count);
    return kUVApproximated;
}

int ParameterizedPolyHedron::getUVVertexOfFace(std::int32_t faceId, std::int32_t vertexId, std::int32_t& uvVertexId,
                                               Point2& uv) const {
    uvVertexId = -1;
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0 || !m_c3DPolyP->isFaceSlot(faceId)) return -1;
    const PolygonFaceS& face = m_c3DPolyP->faceRecord(faceId);
    const int n = face.getNumberOfVertex();
    for (int j = 0; j < n; ++j) {
        if (face[j] != vertexId) continue;
        uvVertexId = m_cUVPolyP->faceRecord(u)[j];
        const double* p = m_cUVPolyP->getPointerOfPoint(uvVertexId);
        uv = Point2(p[0], p[1]);
        return 0;
    }
    return -1;
}

int ParameterizedPolyHedron::getUVCoordinateOfCorner(std::int32_t faceId, int corner, Point2& uv) const {
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0 || corner < 0) return -1;
    const PolygonFaceS& uvFace = m_cUVPolyP->faceRecord(u);
    if (corner >= uvFace.getNumberOfVertex()) return -1;
    const double* p = m_cUVPolyP->getPointerOfPoint(uvFace[corner]);
    uv = Point2(p[0], p[1]);
    return 0;
}

int ParameterizedPolyHedron::getUVCoordinatesOfFace(std::int32_t faceId, std::vector<Point2>& uvs) const {
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return -1;
    const PolygonFaceS& uvFace = m_cUVPolyP->faceRecord(u);
    const int n = uvFace.getNumberOfVertex();
    uvs.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double* p = m_cUVPolyP->getPointerOfPoint(uvFace[j]);
        uvs[static_cast<std::size_t>(j)] = Point2(p[0], p[1]);
    }
    return 0;
}

int ParameterizedPolyHedron::setCoordinatesOfUVVertex(std::int32_t uvVertexId, const Point2& uv, bool check) {
    PointCloudI* cloud = m_cUVPolyP->getPointCloudI();
    if (uvVertexId < 0 || uvVertexId >= cloud->getNumberOfPointSlots()) return -1;
    return cloud->setCoordinatesOfPoint(uvVertexId, Point3(uv[0], uv[1], 0.0), check);
}

int ParameterizedPolyHedron::getUVShells(std::vector<PolyShellI*>& shells, std::vector<PolyShellI*>* uvShells) const {
    shells.clear();
    const std::vector<std::int32_t> inverse = invertRelation();
    std::vector<PolyShellI*> found;
    const int status = m_cUVPolyP->getShells(found, -1);
    if (status < 0) return status;
    auto release = [&found] {
        for (PolyShellI* s : found) delete s;
        found.clear();
    };
    auto* self = const_cast<ParameterizedPolyHedron*>(this);
    std::vector<std::int32_t> uvFaces, faces;
    for (PolyShellI* uvShell : found) {
        if (!uvShell->getAllFace(uvFaces)) {
            release();
            return -9;
        }
        faces.clear();
        for (std::int32_t u : uvFaces)
            if (u >= 0 && static_cast<std::size_t>(u) < inverse.size() && inverse[static_cast<std::size_t>(u)] >= 0)
                faces.push_back(inverse[static_cast<std::size_t>(u)]);
        PolyShellI* shell = PolyShellI::createPolyShell(self, faces, false);
        if (!shell) {
            release();
            return -10;
        }
        shells.push_back(shell);
    }
    if (uvShells) {
        *uvShells = std::move(found);
        found.clear();
    }
    release();
    return status;
}

int ParameterizedPolyHedron::getUVConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds,
                                                 std::vector<std::int32_t>* uvFaceIds) const {
    faceIds.clear();
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return -1;
    const std::vector<std::int32_t> inverse = invertRelation();
    std::vector<std::int32_t> uvFaces;
    const int status = m_cUVPolyP->getConnectedFaces(u, uvFaces);
    for (std::int32_t w : uvFaces)
        if (w >= 0 && static_cast<std::size_t>(w) < inverse.size() && inverse[static_cast<std::size_t>(w)] >= 0)
            faceIds.push_back(inverse[static_cast<std::size_t>(w)]);
    if (uvFaceIds) uvFaceIds->swap(uvFaces);
    return status;
}

bool ParameterizedPolyHedron::isUVSeamEdge(std::int32_t vertexA, std::int32_t vertexB) const {
    std::vector<std::int32_t> faces;
    if (m_c3DPolyP->getAdjacentFacesOfEdge(vertexA, vertexB, faces) != 0) return false;
    std::vector<std::int32_t> uvFaces;
    for (std::int32_t f : faces) {
        const std::int32_t u = uvFaceOf(f);
        if (u >= 0) uvFaces.push_back(u);
    }
    if (uvFaces.empty()) return false;
    if (uvFaces.size() == 1) return true;
    auto firstThree = [this](std::int32_t u, std::int32_t id) {
        const PolygonFaceS& rec = m_cUVPolyP->faceRecord(u);
        return rec[0] == id || rec[1] == id || rec[2] == id;
    };
    const PolygonFaceS& first = m_cUVPolyP->faceRecord(uvFaces[0]);
    std::vector<std::int32_t> shared;
    for (int j = 0; j < 3; ++j)
        if (firstThree(uvFaces[1], first[j]) &&
            std::find(shared.begin(), shared.end(), first[j]) == shared.end())
            shared.push_back(first[j]);
    if (shared.size() < 2) return true;
    for (std::size_t i = 2; i < uvFaces.size(); ++i)
        for (std::int32_t id : shared)
            if (!firstThree(uvFaces[i], id)) return true;
    return false;
}

int ParameterizedPolyHedron::getUVSeamEdges(std::vector<PolyEdgeS>& edges) const {
    edges.clear();
    std::unordered_set<PolyEdgeS> found;
    const int status = getUVSeamEdges(found);
    edges.assign(found.begin(), found.end());
    return status;
}

int ParameterizedPolyHedron::getUVSeamEdges(std::unordered_set<PolyEdgeS>& edges) const {
    edges.clear();
    std::set<PolyEdgeS> border;
    const int status = m_cUVPolyP->getExteriorEdges(border);
    if (status < 0) return status;
    std::vector<std::int32_t> vertexOf(static_cast<std::size_t>(m_cUVPolyP->getPointCloudI()->getNumberOfPointSlots()),
                                       -1);
    for (std::size_t f = 0; f < m_niRelUVFacIdA.size(); ++f) {
        const std::int32_t u = m_niRelUVFacIdA[f];
        if (u < 0) continue;
        const PolygonFaceS& face = m_c3DPolyP->faceRecord(static_cast<std::int32_t>(f));
        const PolygonFaceS& uvFace = m_cUVPolyP->faceRecord(u);
        const int n = face.getNumberOfVertex();
        for (int j = 0; j < n; ++j)
            if (uvFace[j] >= 0 && static_cast<std::size_t>(uvFace[j]) < vertexOf.size())
                vertexOf[static_cast<std::size_t>(uvFace[j])] = face[j];
    }
    for (const PolyEdgeS& e : border) {
        const std::int32_t a = vertexOf[static_cast<std::size_t>(e[0])];
        const std::int32_t b = vertexOf[static_cast<std::size_t>(e[1])];
        if (a >= 0 && b >= 0) edges.insert(PolyEdgeS(a, b));
    }
    return status;
}

int ParameterizedPolyHedron::getFacesWithoutUV(std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    std::int32_t position = -1;
    while (m_c3DPolyP->getNextFace(position) == 0)
        if (uvFaceOf(position) < 0) faceIds.push_back(position);
    return 0;
}

int ParameterizedPolyHedron::createUVVertex(std::int32_t vertexId, const double* uv, std::int32_t& uvVertexId,
                                            std::int32_t attributeTemplate) {
    // Only vertices of the 3D mesh can carry UV vertices.
    if (!uv || vertexId < 0 || vertexId >= m_c3DPolyP->getPointCloudI()->getNumberOfPointSlots()) return -1;
    const double p[3] = {uv[0], uv[1], 0.0};
    const int status = m_cUVPolyP->createVertex(p, uvVertexId, attributeTemplate);
    if (status != 0) return status;
    coverVertex(vertexId);
    m_iUVVtxIdSetA[static_cast<std::size_t>(vertexId)].insert(uvVertexId);
    return 0;
}

int ParameterizedPolyHedron::createUVVertex(std::int32_t vertexId, const Point2& uv, std::int32_t& uvVertexId,
                                            std::int32_t attributeTemplate) {
    return createUVVertex(vertexId, uv.data(), uvVertexId, attributeTemplate);
}

int ParameterizedPolyHedron::createUVVertex(const double* uv, std::int32_t& uvVertexId,
                                            std::int32_t attributeTemplate) {
    if (!uv) return -1;
    const double p[3] = {uv[0], uv[1], 0.0};
    return m_cUVPolyP->createVertex(p, uvVertexId, attributeTemplate);
}

int ParameterizedPolyHedron::createUVVertex(const Point2& uv, std::int32_t& uvVertexId,
                                            std::int32_t attributeTemplate) {
    return createUVVertex(uv.data(), uvVertexId, attributeTemplate);
}

int ParameterizedPolyHedron::createFaceWithUV(const std::vector<std::int32_t>& vertexIds,
                                              const std::vector<std::int32_t>& uvVertexIds, std::int32_t& faceId,
                                              std::int32_t attributeTemplate) {
    if (vertexIds.size() != uvVertexIds.size()) return -1;
    return createFaceWithUV(static_cast<int>(vertexIds.size()), vertexIds.data(), uvVertexIds.data(), faceId,
                            attributeTemplate);
}

int ParameterizedPolyHedron::createFaceWithUV(int count, const std::int32_t* vertexIds,
                                              const std::int32_t* uvVertexIds, std::int32_t& faceId,
                                              std::int32_t attributeTemplate) {
    if (!uvVertexIds) return -1;
    int status = m_c3DPolyP->createFace(count, vertexIds, faceId, attributeTemplate);
    if (status < 0) return status;
    coverFace(faceId);
    m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = -1;
    std::int32_t uvFace = -1;
    status = m_cUVPolyP->createFace(count, uvVertexIds, uvFace, -1);
    if (status != 0) {
        m_c3DPolyP->deleteFace(faceId, false, nullptr, true);
        return status < 0 ? status : -9;
    }
    m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = uvFace;
    for (int i = 0; i < count; ++i) {
        coverVertex(vertexIds[i]);
        m_iUVVtxIdSetA[static_cast<std::size_t>(vertexIds[i])].insert(uvVertexIds[i]);
    }
    return 0;
}

int ParameterizedPolyHedron::createUVFace(const std::vector<std::int32_t>& uvVertexIds, std::int32_t faceId,
                                          std::int32_t* uvFaceId, std::int32_t attributeTemplate) {
    return createUVFace(static_cast<int>(uvVertexIds.size()), uvVertexIds.data(), faceId, uvFaceId,
                        attributeTemplate);
}

int ParameterizedPolyHedron::createUVFace(int count, const std::int32_t* uvVertexIds, std::int32_t faceId,
                                          std::int32_t* uvFaceId, std::int32_t attributeTemplate) {
    if (faceId < 0 || faceId >= m_c3DPolyP->getNumberOfFaceSlots()) return -9;
    // The corners pair one to one: a count that differs from the face's would
    // leave corners without image.
    if (count != m_c3DPolyP->faceRecord(faceId).getNumberOfVertex()) return -1;
    if (uvFaceOf(faceId) >= 0) {
        const int status = deleteUVFaceOfFace(faceId, nullptr, true);
        if (status < 0) return status;
    }
    std::int32_t uvFace = -1;
    const int status = m_cUVPolyP->createFace(count, uvVertexIds, uvFace, attributeTemplate);
    if (status < 0) return status;
    coverFace(faceId);
    m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = uvFace;
    if (uvFaceId) *uvFaceId = uvFace;
    const PolygonFaceS& face = m_c3DPolyP->faceRecord(faceId);
    const PolygonFaceS& uvRecord = m_cUVPolyP->faceRecord(uvFace);
    for (int j = 0; j < face.getNumberOfVertex(); ++j) {
        coverVertex(face[j]);
        m_iUVVtxIdSetA[static_cast<std::size_t>(face[j])].insert(uvRecord[j]);
    }
    return status;
}

int ParameterizedPolyHedron::deleteUVFace(const std::vector<std::int32_t>& faceIds,
                                          std::vector<std::int32_t>* deletedUVVertices, bool check) {
    if (deletedUVVertices) deletedUVVertices->clear();
    if (check)
        for (std::int32_t f : faceIds)
            if (!m_c3DPolyP->isEffectiveFace(f)) return -1;
    std::vector<std::int32_t> uvFaces;
    std::map<std::int32_t, std::unordered_set<std::int32_t>> standsAt;
    for (std::int32_t f : faceIds) {
        const std::int32_t u = uvFaceOf(f);
        if (u < 0) continue;
        uvFaces.push_back(u);
        const PolygonFaceS& face = m_c3DPolyP->faceRecord(f);
        const PolygonFaceS& uvFace = m_cUVPolyP->faceRecord(u);
        for (int j = 0; j < face.getNumberOfVertex(); ++j) standsAt[uvFace[j]].insert(face[j]);
        m_niRelUVFacIdA[static_cast<std::size_t>(f)] = -1;
    }
    std::vector<std::int32_t> deleted;
    const int status = m_cUVPolyP->deleteFaces(uvFaces, true, &deleted, false);
    std::sort(deleted.begin(), deleted.end());
    for (const auto& [uvVertex, vertices] : standsAt) {
        if (!std::binary_search(deleted.begin(), deleted.end(), uvVertex)) continue;
        for (std::int32_t v : vertices)
            if (v >= 0 && static_cast<std::size_t>(v) < m_iUVVtxIdSetA.size())
                m_iUVVtxIdSetA[static_cast<std::size_t>(v)].erase(uvVertex);
    }
    if (deletedUVVertices) deletedUVVertices->swap(deleted);
    return status;
}

int ParameterizedPolyHedron::deleteUVFaceOfFace(std::int32_t faceId, std::vector<std::int32_t>* deletedUVVertices,
                                                bool check) {
    if (faceId < 0 || static_cast<std::size_t>(faceId) >= m_niRelUVFacIdA.size()) return -1;
    const std::int32_t u = m_niRelUVFacIdA[static_cast<std::size_t>(faceId)];
    if (u < 0) return 0;
    const PolygonFaceS uvFace = m_cUVPolyP->faceRecord(u);
    const int status = m_cUVPolyP->deleteFace(u, true, deletedUVVertices, check);
    if (status != 0) return status;
    m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = -1;
    // A corner's UV vertex leaves the set only when no UV face is left on it.
    const PolygonFaceS& face = m_c3DPolyP->faceRecord(faceId);
    for (int j = 0; j < face.getNumberOfVertex(); ++j)
        if (!m_cUVPolyP->getPointCloudI()->isEffectivePoint(uvFace[j]) && face[j] >= 0 &&
            static_cast<std::size_t>(face[j]) < m_iUVVtxIdSetA.size())
            m_iUVVtxIdSetA[static_cast<std::size_t>(face[j])].erase(uvFace[j]);
    return status;
}

int ParameterizedPolyHedron::clearUV() {
    m_niRelUVFacIdA.assign(static_cast<std::size_t>(m_c3DPolyP->getNumberOfFaceSlots()), -1);
    m_iUVVtxIdSetA.clear();
    m_iUVVtxIdSetA.resize(static_cast<std::size_t>(m_c3DPolyP->getPointCloudI()->getNumberOfPointSlots()));
    try {
        m_cUVPolyP = std::make_unique<PolyHedron>(2, kDefaultUVCapacity);
    } catch (...) {
        return -10;
    }
    return 0;
}

} // namespace Facetta
