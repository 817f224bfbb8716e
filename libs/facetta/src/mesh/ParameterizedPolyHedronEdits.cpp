// Edits of the parameterised mesh that repeat every change of the 3D mesh on
// the UV mesh, the face pairing and the UV vertices of each 3D vertex.
#include <facetta/ParameterizedPolyHedron.h>

#include <facetta/PointCloudI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

using Point3 = PolyHedronI::Point3;

constexpr double kEps = 2.220446049250313e-16;

int positionOf(const PolygonFaceS& rec, std::int32_t v) {
    const int n = rec.getNumberOfVertex();
    for (int k = 0; k < n; ++k)
        if (rec[k] == v) return k;
    return -1;
}

std::int32_t oppositeOf(const PolygonFaceS& rec, std::int32_t a, std::int32_t b) {
    for (int k = 0; k < 3; ++k)
        if (rec[k] != a && rec[k] != b) return rec[k];
    return -1;
}

bool listed(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

struct ParameterizedPolyHedron::FlipPlan {
    std::int32_t face[2] = {-1, -1};     // the triangle where a is followed by b, then the other
    int position[2] = {-1, -1};          // corner of b in the first, of a in the second
    std::int32_t incoming[2] = {-1, -1}; // vertex each corner takes
    std::int32_t uvFace[2] = {-1, -1};
    std::int32_t uvIncoming[2] = {-1, -1};
};

void ParameterizedPolyHedron::collapseQuadCorner(PolyHedron& mesh, std::int32_t faceId, std::int32_t removed,
                                                 std::int32_t kept) {
    mesh.dropFaceAcrossEdges();
    mesh.m_vertexFaces[static_cast<std::size_t>(removed)].removeFirst(faceId);
    PolygonFaceS& rec = mesh.m_faceTable[static_cast<std::size_t>(faceId)];
    for (int k = 0; k < 4; ++k)
        if (rec[k] == removed) {
            rec[k] = kept;
            break;
        }
    // Rotate until the repeated corner fills the last two places: a triangle
    // with the same cyclic order.
    for (int turn = 0; turn < 4 && rec[2] != rec[3]; ++turn) {
        const std::int32_t first = rec[0];
        rec[0] = rec[1];
        rec[1] = rec[2];
        rec[2] = rec[3];
        rec[3] = first;
    }
}

// ---------------------------------------------------------------- vertex replacement

int ParameterizedPolyHedron::replaceVertexOfFace(std::int32_t faceId, std::int32_t oldVertexId,
                                                 std::int32_t newVertexId) {
    const int status = m_c3DPolyP->replaceVertexOfFace(faceId, oldVertexId, newVertexId);
    if (status < 0) return status;
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return status;
    const std::int32_t incoming = firstUVVertex(newVertexId);
    if (incoming >= 0) {
        const std::unordered_set<std::int32_t>& oldSet = uvSetOf(oldVertexId);
        if (oldSet.size() == 1) return m_cUVPolyP->replaceVertexOfFace(u, *oldSet.begin(), incoming);
        const PolygonFaceS uvRec = m_cUVPolyP->faceRecord(u);
        for (int j = 0; j < uvRec.getNumberOfVertex(); ++j)
            if (oldSet.count(uvRec[j])) return m_cUVPolyP->replaceVertexOfFace(u, uvRec[j], incoming);
        return status;
    }
    // The new corner has no UV image: the face loses its UV face.
    m_cUVPolyP->deleteFace(u, false, nullptr, true);
    m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = -1;
    return status;
}

int ParameterizedPolyHedron::setVertexOfFace(std::int32_t faceId, int position, std::int32_t newVertexId) {
    if (!m_c3DPolyP->isEffectiveFace(faceId)) return -1;
    const PolygonFaceS& rec = m_c3DPolyP->faceRecord(faceId);
    if (position < 0 || position >= rec.getNumberOfVertex()) return -1;
    const std::int32_t oldVertexId = rec[position];
    const int status = m_c3DPolyP->setVertexOfFace(faceId, position, newVertexId);
    if (status < 0) return status;
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return status;
    const std::int32_t incoming = firstUVVertex(newVertexId);
    if (incoming >= 0) {
        const std::unordered_set<std::int32_t>& oldSet = uvSetOf(oldVertexId);
        if (oldSet.size() == 1) return m_cUVPolyP->replaceVertexOfFace(u, *oldSet.begin(), incoming);
        const PolygonFaceS uvRec = m_cUVPolyP->faceRecord(u);
        for (int j = 0; j < uvRec.getNumberOfVertex(); ++j)
            if (oldSet.count(uvRec[j])) return m_cUVPolyP->replaceVertexOfFace(u, uvRec[j], incoming);
        return status;
    }
    const int deleted = m_cUVPolyP->deleteFace(u, false, nullptr, true);
    if (deleted == 0) m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = -1;
    return deleted;
}

// ---------------------------------------------------------------- creation and deletion

int ParameterizedPolyHedron::createFace(const std::vector<std::int32_t>& vertexIds, std::int32_t& faceId,
                                        std::int32_t attributeTemplate) {
    return createFace(static_cast<int>(vertexIds.size()), vertexIds.data(), faceId, attributeTemplate);
}

int ParameterizedPolyHedron::createFace(int count, const std::int32_t* vertexIds, std::int32_t& faceId,
                                        std::int32_t attributeTemplate) {
    const int status = m_c3DPolyP->createFace(count, vertexIds, faceId, attributeTemplate);
    if (status < 0) return status;
    coverFace(faceId);
    m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = -1;
    std::int32_t uv[4];
    int found = 0;
    for (; found < count; ++found) {
        uv[found] = firstUVVertex(vertexIds[found]);
        if (uv[found] < 0) break;
    }
    if (found == count) {
        std::int32_t uvFace = -1;
        if (m_cUVPolyP->createFace(count, uv, uvFace, -1) == 0)
            m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = uvFace;
    }
    return status;
}

int ParameterizedPolyHedron::deleteFaces(const std::vector<std::int32_t>& faceIds, bool deleteVertices,
                                         std::vector<std::int32_t>* deletedVertices, bool check) {
    if (check)
        for (std::int32_t f : faceIds)
            if (!m_c3DPolyP->isEffectiveFace(f)) return -1;
    std::vector<std::int32_t> deletedUV;
    const int uvStatus = deleteUVFace(faceIds, &deletedUV, false);
    std::vector<std::int32_t> removed;
    const int status = m_c3DPolyP->deleteFaces(faceIds, deleteVertices, &removed, false);
    for (std::int32_t v : removed) {
        if (static_cast<std::size_t>(v) < m_iUVVtxIdSetA.size()) m_iUVVtxIdSetA[static_cast<std::size_t>(v)].clear();
        if (deletedVertices) deletedVertices->push_back(v);
    }
    if (status < 0) return status;
    if (!deletedUV.empty()) {
        std::sort(deletedUV.begin(), deletedUV.end());
        for (std::int32_t f : faceIds) {
            if (!m_c3DPolyP->isFaceSlot(f)) continue;
            const PolygonFaceS& rec = m_c3DPolyP->faceRecord(f);
            for (int j = 0; j < rec.getNumberOfVertex(); ++j) {
                if (rec[j] < 0 || static_cast<std::size_t>(rec[j]) >= m_iUVVtxIdSetA.size()) continue;
                auto& set = m_iUVVtxIdSetA[static_cast<std::size_t>(rec[j])];
                for (auto it = set.begin(); it != set.end();)
                    it = std::binary_search(deletedUV.begin(), deletedUV.end(), *it) ? set.erase(it) : std::next(it);
            }
        }
    }
    return removed.empty() ? uvStatus : status;
}

int ParameterizedPolyHedron::deleteFace(std::int32_t faceId, bool deleteVertices,
                                        std::vector<std::int32_t>* deletedVertices, bool check) {
    const int status = m_c3DPolyP->deleteFace(faceId, deleteVertices, deletedVertices, check);
    if (status < 0) return status;
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return status;
    const PolygonFaceS& rec = m_c3DPolyP->faceRecord(faceId);
    const PolygonFaceS& uvRec = m_cUVPolyP->faceRecord(u);
    for (int j = 0; j < rec.getNumberOfVertex(); ++j) {
        const FaceIdList& around = m_cUVPolyP->facesOfVertex(uvRec[j]);
        const bool others = std::any_of(around.begin(), around.end(), [u](std::int32_t w) { return w != u; });
        if (!others && rec[j] >= 0 && static_cast<std::size_t>(rec[j]) < m_iUVVtxIdSetA.size())
            m_iUVVtxIdSetA[static_cast<std::size_t>(rec[j])].erase(uvRec[j]);
    }
    const int uvStatus = m_cUVPolyP->deleteFace(u, deleteVertices, nullptr, check);
    if (uvStatus == 0) m_niRelUVFacIdA[static_cast<std::size_t>(faceId)] = -1;
    return uvStatus;
}

// ---------------------------------------------------------------- edge split

int ParameterizedPolyHedron::splitTriangle(std::int32_t vertexA, std::int32_t vertexB, std::int32_t newVertex,
                                           std::vector<std::int32_t>& modifiedFaces,
                                           std::vector<std::int32_t>& newFaces, bool copyAttributes) {
    modifiedFaces.clear();
    newFaces.clear();
    if (m_c3DPolyP->getAdjacentFacesOfEdge(vertexA, vertexB, modifiedFaces) != 0 || modifiedFaces.empty()) return -1;
    const PointCloudI& cloud = *m_c3DPolyP->getPointCloudI();
    if (!cloud.isEffectivePoint(newVertex)) return -1;
    for (std::int32_t f : modifiedFaces)
        if (!m_c3DPolyP->faceRecord(f).isTriangle()) return -1;
    coverVertex(newVertex);

    const Point3 pc(cloud.getPointerOfPoint(newVertex));
    const double ta = Point3(cloud.getPointerOfPoint(vertexA)).distance(pc);
    const double tb = Point3(cloud.getPointerOfPoint(vertexB)).distance(pc);
    const double q = ta + tb > 0.0 ? ta / (ta + tb) : 0.5;
    newFaces.assign(modifiedFaces.size(), -1);

    struct SplitEdge {
        std::int32_t ua, ub, uc;
    };
    std::vector<SplitEdge> split;
    PointCloudI& uvCloud = *m_cUVPolyP->getPointCloudI();
    for (std::size_t i = 0; i < modifiedFaces.size(); ++i) {
        const std::int32_t f = modifiedFaces[i];
        const PolygonFaceS rec = m_c3DPolyP->faceRecord(f);
        const int pa = positionOf(rec, vertexA), pb = positionOf(rec, vertexB);
        if (pa < 0 || pb < 0) return -9;
        PolygonFaceS half = rec;
        half[pa] = newVertex;
        half[3] = half[2];
        if (m_c3DPolyP->setVertexOfFace(f, pb, newVertex) != 0) return -9;
        std::int32_t created = -1;
        if (m_c3DPolyP->createFace(3, half.mVtxId, created, -1) != 0) return -9;
        newFaces[i] = created;
        if (copyAttributes)
            for (auto& table : m_c3DPolyP->m_attributes.values)
                table[static_cast<std::size_t>(created)] = table[static_cast<std::size_t>(f)];
        coverFace(created);
        m_niRelUVFacIdA[static_cast<std::size_t>(created)] = -1;

        const std::int32_t u = uvFaceOf(f);
        if (u < 0) continue;
        const PolygonFaceS uvRec = m_cUVPolyP->faceRecord(u);
        const std::int32_t ua = uvRec[pa], ub = uvRec[pb];
        std::int32_t uc = -1;
        for (const SplitEdge& e : split)
            if (e.ua == ua && e.ub == ub) uc = e.uc;
        if (uc < 0) {
            const Point3 pa2(uvCloud.getPointerOfPoint(ua)), pb2(uvCloud.getPointerOfPoint(ub));
            const Point3 at = pa2 * (1.0 - q) + pb2 * q;
            const int status = uvCloud.createPoint(at.data(), uc, -1);
            if (status != 0) return status;
            split.push_back({ua, ub, uc});
            m_iUVVtxIdSetA[static_cast<std::size_t>(newVertex)].insert(uc);
        }
        if (m_cUVPolyP->replaceVertexOfFace(u, ub, uc) != 0) return -9;
        PolygonFaceS uvHalf = uvRec;
        uvHalf[pa] = uc;
        uvHalf[3] = uvHalf[2];
        std::int32_t uvCreated = -1;
        if (m_cUVPolyP->createFace(3, uvHalf.mVtxId, uvCreated, -1) != 0) return -9;
        m_niRelUVFacIdA[static_cast<std::size_t>(created)] = uvCreated;
        if (copyAttributes)
            for (auto& table : m_cUVPolyP->m_attributes.values)
                table[static_cast<std::size_t>(uvCreated)] = table[static_cast<std::size_t>(u)];
    }
    return 0;
}

// ---------------------------------------------------------------- edge flip

int ParameterizedPolyHedron::planFlip(std::int32_t vertexA, std::int32_t vertexB, bool checkGeometry,
                                      FlipPlan& plan) const {
    const PointCloudI& cloud = *m_c3DPolyP->getPointCloudI();
    if (!cloud.isEffectivePoint(vertexA) || !cloud.isEffectivePoint(vertexB)) return -1;
    std::vector<std::int32_t> faces;
    const int status = m_c3DPolyP->getAdjacentFacesOfEdge(vertexA, vertexB, faces);
    if (status != 0) return status;
    if (faces.size() != 2) return -1;
    const PolygonFaceS& r0 = m_c3DPolyP->faceRecord(faces[0]);
    const PolygonFaceS& r1 = m_c3DPolyP->faceRecord(faces[1]);
    if (!r0.isTriangle() || !r1.isTriangle()) return -1;

    const std::int32_t u0 = uvFaceOf(faces[0]), u1 = uvFaceOf(faces[1]);
    if ((u0 < 0) != (u1 < 0)) return -22;
    if (u0 >= 0) {
        const int a0 = positionOf(r0, vertexA), b0 = positionOf(r0, vertexB);
        const int a1 = positionOf(r1, vertexA), b1 = positionOf(r1, vertexB);
        if (a0 < 0 || b0 < 0 || a1 < 0 || b1 < 0) return -9;
        const PolygonFaceS& uv0 = m_cUVPolyP->faceRecord(u0);
        const PolygonFaceS& uv1 = m_cUVPolyP->faceRecord(u1);
        if (uv0[a0] != uv1[a1] || uv0[b0] != uv1[b1]) return -22;
    }

    const bool firstLeads = r0.succeedingVertex(vertexA) == vertexB;
    const int i = firstLeads ? 0 : 1;
    plan.face[0] = faces[static_cast<std::size_t>(i)];
    plan.face[1] = faces[static_cast<std::size_t>(1 - i)];
    const PolygonFaceS& f = m_c3DPolyP->faceRecord(plan.face[0]);
    const PolygonFaceS& g = m_c3DPolyP->faceRecord(plan.face[1]);
    const std::int32_t p = oppositeOf(f, vertexA, vertexB), q = oppositeOf(g, vertexA, vertexB);
    if (p < 0 || q < 0) return -9;
    plan.position[0] = positionOf(f, vertexB);
    plan.position[1] = positionOf(g, vertexA);
    plan.incoming[0] = q;
    plan.incoming[1] = p;
    if (u0 >= 0) {
        plan.uvFace[0] = uvFaceOf(plan.face[0]);
        plan.uvFace[1] = uvFaceOf(plan.face[1]);
        plan.uvIncoming[0] = m_cUVPolyP->faceRecord(plan.uvFace[1])[positionOf(g, q)];
        plan.uvIncoming[1] = m_cUVPolyP->faceRecord(plan.uvFace[0])[positionOf(f, p)];
    }

    if (checkGeometry) {
        Point3 sum;
        for (std::int32_t face : plan.face) {
            Point3 n;
            if (m_c3DPolyP->getNormalOfFace(face, n, nullptr) == 0) sum += n;
        }
        if (!sum.normalize()) return -9;
        Point3 pts[4];
        const std::int32_t ids[4] = {vertexA, vertexB, p, q};
        for (int k = 0; k < 4; ++k) {
            const int read = m_c3DPolyP->getCoordinatesOfPoint(ids[k], pts[k]);
            if (read != 0) return read;
        }
        bool crossing = false;
        if (Numerix::MathematicalOperator::checkCrossTwoLineOnPlane(sum.data(), pts[0].data(), pts[1].data(),
                                                                    pts[2].data(), pts[3].data(), true, crossing) != 0)
            return -9;
        if (!crossing) return -13;
    }
    return 0;
}

int ParameterizedPolyHedron::flipTriangleEdge(std::int32_t vertexA, std::int32_t vertexB,
                                              std::vector<std::int32_t>& modifiedFaces, bool checkGeometry) {
    modifiedFaces.clear();
    FlipPlan plan;
    int status = planFlip(vertexA, vertexB, checkGeometry, plan);
    if (status != 0) return status;
    for (int k = 0; k < 2; ++k)
        if ((status = m_c3DPolyP->setVertexOfFace(plan.face[k], plan.position[k], plan.incoming[k])) != 0)
            return status;
    if (plan.uvFace[0] >= 0)
        for (int k = 0; k < 2; ++k)
            if ((status = m_cUVPolyP->setVertexOfFace(plan.uvFace[k], plan.position[k], plan.uvIncoming[k])) != 0)
                return status;
    modifiedFaces.push_back(plan.face[0]);
    modifiedFaces.push_back(plan.face[1]);
    return 0;
}

int ParameterizedPolyHedron::isFlippable(std::int32_t vertexA, std::int32_t vertexB, bool checkGeometry) const {
    FlipPlan plan;
    return planFlip(vertexA, vertexB, checkGeometry, plan);
}

// ---------------------------------------------------------------- edge collapse

int ParameterizedPolyHedron::collapseTriangleEdge(std::int32_t keptVertex, std::int32_t removedVertex,
                                                  std::vector<std::int32_t>& modifiedFaces,
                                                  std::vector<std::int32_t>& removedFaces, bool checkTopology,
                                                  bool checkGeometry, double minimumArea) {
    modifiedFaces.clear();
    removedFaces.clear();
    const PointCloudI& cloud = *m_c3DPolyP->getPointCloudI();
    if (!cloud.isEffectivePoint(keptVertex) || !cloud.isEffectivePoint(removedVertex)) return -1;
    std::vector<std::int32_t> edgeFaces, around;
    int status = m_c3DPolyP->getAdjacentFacesOfEdge(keptVertex, removedVertex, edgeFaces);
    if (status != 0) return status;
    if (edgeFaces.empty()) return -17;
    if ((status = m_c3DPolyP->getAdjacentFacesOfVertex(removedVertex, around)) != 0) return status;

    if (checkTopology) {
        std::vector<std::int32_t> ringKept, ringRemoved;
        if ((status = m_c3DPolyP->getAdjacentVerticesOfVertex(keptVertex, ringKept)) != 0) return status;
        if ((status = m_c3DPolyP->getAdjacentVerticesOfVertex(removedVertex, ringRemoved)) != 0) return status;
        int common = 0;
        for (std::int32_t v : ringKept)
            if (listed(ringRemoved, v)) ++common;
        if (common > 2) return 1;
    }
    std::vector<std::int32_t> modified;
    for (std::int32_t f : around)
        if (!listed(edgeFaces, f)) modified.push_back(f);

    if (checkGeometry) {
        const Point3 kept(cloud.getPointerOfPoint(keptVertex)), removed(cloud.getPointerOfPoint(removedVertex));
        for (std::int32_t f : modified) {
            const PolygonFaceS& rec = m_c3DPolyP->faceRecord(f);
            std::int32_t others[2];
            int found = 0;
            for (int k = 0; k < rec.getNumberOfVertex() && found < 2; ++k)
                if (rec[k] != removedVertex) others[found++] = rec[k];
            if (found < 2) return -9;
            Point3 p0, p1;
            if ((status = m_c3DPolyP->getCoordinatesOfPoint(others[0], p0)) != 0) return status;
            if ((status = m_c3DPolyP->getCoordinatesOfPoint(others[1], p1)) != 0) return status;
            Point3 oldNormal = (p0 - removed).cross(removed - p1);
            if (oldNormal.length() >= kEps) oldNormal.normalize();
            const Point3 newNormal = (p0 - kept).cross(kept - p1);
            const double length = newNormal.length();
            if (length < kEps || minimumArea > length / 2.0) return 2;
            if (!((newNormal / length).dot(oldNormal) > 0.0)) return 2;
        }
    }

    // UV edges of the collapse: one group per pair of UV vertices at (a, b).
    struct Group {
        std::int32_t ua, ub;
        std::vector<std::int32_t> uvFaces;
    };
    std::vector<Group> groups;
    for (std::int32_t f : edgeFaces) {
        const std::int32_t u = uvFaceOf(f);
        if (u < 0) continue;
        const PolygonFaceS& rec = m_c3DPolyP->faceRecord(f);
        const int pa = positionOf(rec, keptVertex), pb = positionOf(rec, removedVertex);
        if (pa < 0 || pb < 0) return -9;
        const PolygonFaceS& uvRec = m_cUVPolyP->faceRecord(u);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& g) { return g.ua == uvRec[pa] && g.ub == uvRec[pb]; });
        if (it == groups.end()) it = groups.insert(groups.end(), Group{uvRec[pa], uvRec[pb], {}});
        it->uvFaces.push_back(u);
    }

    modifiedFaces = modified;
    for (std::int32_t f : edgeFaces) {
        if (m_c3DPolyP->faceRecord(f).isTriangle()) {
            if ((status = m_c3DPolyP->deleteFace(f, false, nullptr, true)) != 0) return status;
            if (static_cast<std::size_t>(f) < m_niRelUVFacIdA.size()) m_niRelUVFacIdA[static_cast<std::size_t>(f)] = -1;
            removedFaces.push_back(f);
        } else {
            collapseQuadCorner(*m_c3DPolyP, f, removedVertex, keptVertex);
        }
    }
    for (std::int32_t f : modified)
        if ((status = m_c3DPolyP->replaceVertexOfFace(f, removedVertex, keptVertex)) != 0) return status;

    PointCloudI& uvCloud = *m_cUVPolyP->getPointCloudI();
    std::vector<std::int32_t> deletedUV;
    for (const Group& g : groups) {
        std::vector<std::int32_t> rewired;
        for (std::int32_t w : m_cUVPolyP->facesOfVertex(g.ub))
            if (!listed(g.uvFaces, w)) rewired.push_back(w);
        for (std::int32_t u : g.uvFaces) {
            if (m_cUVPolyP->faceRecord(u).isTriangle()) {
                if ((status = m_cUVPolyP->deleteFace(u, false, nullptr, true)) != 0) return status;
            } else {
                collapseQuadCorner(*m_cUVPolyP, u, g.ub, g.ua);
            }
        }
        // Two groups may share ub (a cut that ends at b): it goes only once.
        if (g.ua == g.ub || listed(deletedUV, g.ua) || !uvCloud.isEffectivePoint(g.ub)) continue;
        for (std::int32_t w : rewired)
            if ((status = m_cUVPolyP->replaceVertexOfFace(w, g.ub, g.ua)) != 0) return status;
        if ((status = uvCloud.deletePoint(g.ub, true)) != 0) return status;
        deletedUV.push_back(g.ub);
    }

    // UV vertices of b that survive now stand at a.
    if (static_cast<std::size_t>(removedVertex) < m_iUVVtxIdSetA.size()) {
        auto& removedSet = m_iUVVtxIdSetA[static_cast<std::size_t>(removedVertex)];
        for (std::int32_t u : removedSet)
            if (uvCloud.isEffectivePoint(u) && !listed(deletedUV, u)) {
                coverVertex(keptVertex);
                m_iUVVtxIdSetA[static_cast<std::size_t>(keptVertex)].insert(u);
            }
        m_iUVVtxIdSetA[static_cast<std::size_t>(removedVertex)].clear();
    }
    return 0;
}

// ---------------------------------------------------------------- reversal and quadrangles

void ParameterizedPolyHedron::reverseFace(std::int32_t faceId) {
    if (!m_c3DPolyP->isEffectiveFace(faceId)) return;
    m_c3DPolyP->reverseFace(faceId);
    const std::int32_t u = uvFaceOf(faceId);
    if (u >= 0) m_cUVPolyP->reverseFace(u);
}

int ParameterizedPolyHedron::reverseFaces(std::vector<std::int32_t> faceIds) {
    const int status = m_c3DPolyP->reverseFaces(faceIds);
    if (status < 0) return status;
    std::vector<std::int32_t> uvFaces;
    getUVFaceIds(faceIds, uvFaces);
    return m_cUVPolyP->reverseFaces(std::move(uvFaces));
}

void ParameterizedPolyHedron::reverseAllFaces() {
    m_c3DPolyP->reverseAllFaces();
    m_cUVPolyP->reverseAllFaces();
}

int ParameterizedPolyHedron::splitQuad(std::int32_t faceId, std::int32_t& newFaceId, bool check,
                                       bool copyAttributes) {
    const PolygonFaceS before = m_c3DPolyP->isFaceSlot(faceId) ? m_c3DPolyP->faceRecord(faceId) : PolygonFaceS();
    const int status = m_c3DPolyP->splitQuad(faceId, newFaceId, check, copyAttributes);
    if (status < 0) return status;
    coverFace(newFaceId);
    m_niRelUVFacIdA[static_cast<std::size_t>(newFaceId)] = -1;
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return status;
    // The UV quadrangle is cut along the diagonal that the 3D one took, so
    // that the corners of both halves keep pairing.
    const PolygonFaceS uvRec = m_cUVPolyP->faceRecord(u);
    if (uvRec.isTriangle()) return -9;
    const bool diagonal02 = m_c3DPolyP->faceRecord(faceId)[2] == before[2];
    std::int32_t triangle[3];
    m_cUVPolyP->dropFaceAcrossEdges();
    PolygonFaceS& stored = m_cUVPolyP->m_faceTable[static_cast<std::size_t>(u)];
    if (diagonal02) {
        m_cUVPolyP->m_vertexFaces[static_cast<std::size_t>(uvRec[3])].removeFirst(u);
        stored = PolygonFaceS(uvRec[0], uvRec[1], uvRec[2]);
        triangle[0] = uvRec[0];
        triangle[1] = uvRec[2];
        triangle[2] = uvRec[3];
    } else {
        m_cUVPolyP->m_vertexFaces[static_cast<std::size_t>(uvRec[2])].removeFirst(u);
        stored = PolygonFaceS(uvRec[0], uvRec[1], uvRec[3]);
        triangle[0] = uvRec[1];
        triangle[1] = uvRec[2];
        triangle[2] = uvRec[3];
    }
    std::int32_t uvCreated = -1;
    const int uvStatus = m_cUVPolyP->createFace(3, triangle, uvCreated, -1);
    if (uvStatus < 0) return uvStatus;
    if (copyAttributes)
        for (auto& table : m_cUVPolyP->m_attributes.values)
            table[static_cast<std::size_t>(uvCreated)] = table[static_cast<std::size_t>(u)];
    m_niRelUVFacIdA[static_cast<std::size_t>(newFaceId)] = uvCreated;
    return uvStatus;
}

int ParameterizedPolyHedron::quad2Tria(std::int32_t faceId) {
    if (!m_c3DPolyP->isEffectiveFace(faceId)) return -1;
    const PolygonFaceS before = m_c3DPolyP->faceRecord(faceId);
    const int status = m_c3DPolyP->quad2Tria(faceId);
    if (status < 0) return status;
    const std::int32_t u = uvFaceOf(faceId);
    if (u < 0) return 0;
    // The UV face drops the corner that the 3D face dropped, whether or not
    // its UV vertex repeats (it does not across a seam).
    int dropped = -1;
    if (before[0] == before[1]) dropped = 1;
    else if (before[1] == before[2]) dropped = 2;
    else if (before[2] == before[3] || before[3] == before[0]) dropped = 3;
    if (dropped < 0) return 0;
    m_cUVPolyP->dropFaceAcrossEdges();
    PolygonFaceS& uvRec = m_cUVPolyP->m_faceTable[static_cast<std::size_t>(u)];
    if (uvRec.isTriangle()) return -9;
    const std::int32_t leaving = uvRec[dropped];
    for (int k = dropped; k < 3; ++k) uvRec[k] = uvRec[k + 1];
    uvRec[3] = uvRec[2];
    if (positionOf(uvRec, leaving) < 0)
        m_cUVPolyP->m_vertexFaces[static_cast<std::size_t>(leaving)].removeFirst(u);
    return 0;
}

} // namespace Facetta
