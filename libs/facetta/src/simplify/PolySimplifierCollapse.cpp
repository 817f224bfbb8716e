#include "simplify/PolySimplifier.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

using Point3 = PolyHedronI::Point3;

double squaredDistance(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

} // namespace

void PolySimplifier::moveBoth(const double* p) {
    const Point3 q(p[0], p[1], p[2]);
    m_points->setCoordinatesOfPoint(m_vertex1, q, false);
    m_points->setCoordinatesOfPoint(m_vertex2, q, false);
}

void PolySimplifier::moveBack(const double* p1, const double* p2) {
    m_points->setCoordinatesOfPoint(m_vertex1, Point3(p1[0], p1[1], p1[2]), false);
    m_points->setCoordinatesOfPoint(m_vertex2, Point3(p2[0], p2[1], p2[2]), false);
}

void PolySimplifier::detachEdge(QEMBase::QSlimEdge* edge, std::int32_t vertex) {
    if (vertex < 0 || vertex >= m_edgeLists.capacity) return;
    QEMBase::EdgeList& list = m_edgeLists[vertex];
    std::int64_t at = 0;
    if (list.find(edge, &at)) list.removeAt(at);
}

void PolySimplifier::dropEdge(QEMBase::QSlimEdge* edge) {
    detachEdge(edge, edge->vertex1);
    detachEdge(edge, edge->vertex2);
    m_heap.remove(edge);
    delete edge;
    m_exitFlag = 0;
}

int PolySimplifier::correctForBoundary(QEMBase::QSlimEdge& edge) {
    SubPolyS patch;
    patch.mMasterSP = m_mesh;
    std::vector<std::int32_t> faces;
    m_mesh->getAdjacentFacesOfVertex(edge.vertex1, patch.mFaceIds);
    m_mesh->getAdjacentFacesOfVertex(edge.vertex2, faces);
    for (std::int32_t f : faces)
        if (std::find(patch.mFaceIds.begin(), patch.mFaceIds.end(), f) == patch.mFaceIds.end())
            patch.mFaceIds.push_back(f);
    std::unordered_set<std::int32_t> exterior;
    if (PolyHedronOperator::getExteriorVertices(patch, exterior) != 0) {
        GetLogger(nullptr).printLine(6, L"ERROR in PolyHedronOperator::getExteriorVertices");
        return 1;
    }
    const bool e1 = exterior.count(edge.vertex1) != 0;
    const bool e2 = exterior.count(edge.vertex2) != 0;
    if (e1 && e2) return 1;
    if (e1 || e2) {
        Point3 p;
        m_mesh->getCoordinatesOfPoint(e1 ? edge.vertex1 : edge.vertex2, p);
        for (int k = 0; k < 3; ++k) edge.target[k] = p[k];
    }
    return 0;
}

int PolySimplifier::checkNormals(const std::vector<std::int32_t>& surviving, const double* target) {
    Point3 o1, o2;
    m_mesh->getCoordinatesOfPoint(m_vertex1, o1);
    m_mesh->getCoordinatesOfPoint(m_vertex2, o2);
    std::vector<Point3> before(surviving.size());
    std::vector<int> status(surviving.size());
    for (std::size_t i = 0; i < surviving.size(); ++i) status[i] = m_mesh->getNormalOfFace(surviving[i], before[i]);
    moveBoth(target);
    int refused = 0;
    for (std::size_t i = 0; i < surviving.size() && !refused; ++i) {
        Point3 after;
        const int s2 = m_mesh->getNormalOfFace(surviving[i], after);
        const double length = std::sqrt(after[0] * after[0] + after[1] * after[1] + after[2] * after[2]);
        const double dot = before[i][0] * after[0] + before[i][1] * after[1] + before[i][2] * after[2];
        if ((status[i] == 0 && s2 == 0 && dot < 0.9) || !(length > 1e-8)) refused = 1;
    }
    moveBack(o1.data(), o2.data());
    return refused;
}

int PolySimplifier::checkFlatness(bool badShared, double minShared, const std::vector<std::int32_t>& surviving,
                                  const double* target) {
    Point3 o1, o2;
    m_mesh->getCoordinatesOfPoint(m_vertex1, o1);
    m_mesh->getCoordinatesOfPoint(m_vertex2, o2);
    moveBoth(target);
    int refused = 0;
    if (badShared) {
        double c = 1.0;
        for (std::int32_t f : surviving) c = std::min(c, simplifierFaceQuality(*m_mesh, f));
        refused = minShared > 1.2 * c ? 1 : 0;
    } else {
        for (std::int32_t f : surviving)
            if (simplifierFaceQuality(*m_mesh, f) < m_flatThreshold) {
                refused = 1;
                break;
            }
    }
    moveBack(o1.data(), o2.data());
    return refused;
}

PolySimplifier::Outcome PolySimplifier::processEdge(QEMBase::QSlimEdge* edge, int& status) {
    LoggerI& logger = GetLogger(nullptr);
    auto defer = [&](int* counter, bool colour = false) {
        if (counter) ++*counter;
        if (colour)
            ++m_skipCountColor;
        else
            ++m_skipCount;
        deferEdge(edge);
        return Outcome::Deferred;
    };
    m_vertex1 = edge->vertex1;
    m_vertex2 = edge->vertex2;

    if (edge->frozen) return defer(nullptr);
    std::vector<std::int32_t> edgeFaces;
    if (m_hasBoundary) {
        m_mesh->getAdjacentFacesOfEdge(edge->vertex1, edge->vertex2, edgeFaces);
        if (edgeFaces.size() == 2 && correctForBoundary(*edge) != 0) return defer(nullptr);
    }
    if (m_mode == 3 && !m_tolerances.empty()) {
        if (m_heap.length != m_prevHeapSize) {
            m_prevHeapSize = m_heap.length;
        } else if (m_exitFlag > m_heap.length) {
            logger.printLine(4, L"prevHeapSize: %d heap size: %d exit Flag: %d", static_cast<int>(m_prevHeapSize),
                             static_cast<int>(m_heap.length), static_cast<int>(m_exitFlag));
            m_heap.insert(edge);
            return Outcome::EndPhase;
        } else {
            ++m_exitFlag;
        }
    }
    const std::int32_t v1 = m_vertex1, v2 = m_vertex2;
    if (!m_points->isEffectivePoint(v1) || !m_points->isEffectivePoint(v2)) {
        dropEdge(edge);
        return Outcome::Dropped;
    }
    if (m_mesh->isIsolatedVertex(v1) || m_mesh->isIsolatedVertex(v2)) return defer(nullptr);

    std::vector<std::int32_t> faces1, faces2, shared, surviving;
    m_mesh->getAdjacentFacesOfVertex(v1, faces1);
    m_mesh->getAdjacentFacesOfVertex(v2, faces2);
    double minShared = 1.0;
    bool badShared = false;
    surviving = faces1;
    for (std::int32_t f : faces2) {
        if (std::find(faces1.begin(), faces1.end(), f) != faces1.end()) {
            shared.push_back(f);
            if (m_flatThreshold != 0.0) {
                const double q = simplifierFaceQuality(*m_mesh, f);
                minShared = std::min(minShared, q);
                if (q < m_flatThreshold) badShared = true;
            }
        } else {
            surviving.push_back(f);
        }
    }
    surviving.erase(std::remove_if(surviving.begin(), surviving.end(),
                                   [&](std::int32_t f) {
                                       return std::find(shared.begin(), shared.end(), f) != shared.end();
                                   }),
                    surviving.end());
    std::sort(surviving.begin(), surviving.end());
    if (surviving.empty() || shared.empty()) return defer(nullptr);

    const bool boundaryEdge = shared.size() == 1;
    std::vector<std::int32_t> ring1, ring2, neighbours;
    m_mesh->getAdjacentVerticesOfVertex(v1, ring1);
    m_mesh->getAdjacentVerticesOfVertex(v2, ring2);
    if (m_mode == 3) {
        neighbours = ring1;
        neighbours.insert(neighbours.end(), ring2.begin(), ring2.end());
        std::sort(neighbours.begin(), neighbours.end());
        neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
        neighbours.erase(std::remove_if(neighbours.begin(), neighbours.end(),
                                        [&](std::int32_t n) { return n == v1 || n == v2; }),
                         neighbours.end());
    }
    int common = 0;
    for (std::int32_t n : ring1)
        if (std::find(ring2.begin(), ring2.end(), n) != ring2.end()) ++common;
    if (common > 2) return defer(&m_counters.inOut3v);

    double target[3] = {edge->target[0], edge->target[1], edge->target[2]};
    Point3 p1, p2;
    m_mesh->getCoordinatesOfPoint(v1, p1);
    m_mesh->getCoordinatesOfPoint(v2, p2);

    if (m_materials && !boundaryEdge && shared.size() >= 2) {
        FaceAttributeU a{}, b{};
        m_mesh->getAttribute(shared[0], eFaceAttrMaterial, a, false);
        m_mesh->getAttribute(shared[1], eFaceAttrMaterial, b, false);
        const double t2 = m_tolerance * m_tolerance;
        if (a.iValue != b.iValue && squaredDistance(target, p1.data()) >= t2 &&
            squaredDistance(target, p2.data()) >= t2) {
            for (int k = 0; k < 3; ++k) target[k] = p1[k];
            ++m_counters.boundaryCorrection;
        }
    }
    if (checkNormals(surviving, target) != 0) return defer(&m_counters.inOutNormal);
    if (m_flatThreshold != 0.0 && checkFlatness(badShared, minShared, surviving, target) != 0)
        return defer(&m_counters.flat);
    if (m_mode == 3) {
        SavedOwners owners;
        SavedFaces savedFaces;
        std::vector<std::int32_t> affected;
        if (checkInitialPoints(surviving, shared, neighbours, target, owners, savedFaces, affected) != 0)
            return defer(&m_counters.dist1);
        if (checkEdgeMidpoints(target, owners, savedFaces, affected, neighbours) != 0) return defer(&m_counters.dist2);
    }

    const bool parameterized = m_mesh->isParameterized();
    if (parameterized || m_materials) {
        std::vector<std::pair<std::int32_t, std::int32_t>> edges{{v1, v2}};
        for (std::int32_t n : ring1) edges.emplace_back(v1, n);
        for (std::int32_t n : ring2) edges.emplace_back(v2, n);
        for (const auto& [a, b] : edges) {
            m_mesh->getAdjacentFacesOfEdge(a, b, edgeFaces);
            if (edgeFaces.size() != 2) continue;
            FaceAttributeU fa{}, fb{};
            if (m_mesh->getAttribute(edgeFaces[0], eFaceAttrMaterial, fa, false) != 0 ||
                m_mesh->getAttribute(edgeFaces[1], eFaceAttrMaterial, fb, false) != 0 || fa.iValue == fb.iValue)
                continue;
            Point3 pa, pb;
            m_mesh->getCoordinatesOfPoint(a, pa);
            m_mesh->getCoordinatesOfPoint(b, pb);
            const double d = std::sqrt(
                Numerix::MathematicalOperator::getPerpendicularSquareDistance(target, pa.data(), pb.data()));
            if (d > m_tolerance) return defer(&m_counters.material, true);
        }
    }
    if (!parameterized) return collapse(edge, target, true, ring1, nullptr);

    // Parameterised mesh: choose the UV face and carry the UV over.
    auto* pmesh = static_cast<ParameterizedPolyHedronI*>(m_mesh);
    std::int32_t chosen = -1;
    bool plain = false;
    const std::int32_t u0 = pmesh->getUVFaceId(shared[0]);
    std::vector<std::int32_t> choices;
    if (boundaryEdge) {
        if (u0 < 0)
            plain = true;
        else
            choices = shared;
    } else {
        const std::int32_t u1 = pmesh->getUVFaceId(shared[1]);
        if (u0 < 0 && u1 < 0)
            plain = true;
        else if (u0 < 0 || u1 < 0)
            chosen = u0 >= 0 ? shared[0] : shared[1];
        else
            choices = shared;
    }
    if (plain) return collapse(edge, target, true, ring1, nullptr);
    if ((m_seamVertices.count(v1) != 0) != (m_seamVertices.count(v2) != 0))
        return defer(&m_counters.material, true);
    if (!choices.empty()) {
        const PolyHedronI* mesh3d = pmesh->get3DPolyHedron();
        double best = 0.0;
        for (std::int32_t f : choices) {
            int count = 0;
            std::int32_t ids[4];
            if (mesh3d->getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
            Point3 a, b, c;
            mesh3d->getCoordinatesOfPoint(ids[0], a);
            mesh3d->getCoordinatesOfPoint(ids[1], b);
            mesh3d->getCoordinatesOfPoint(ids[2], c);
            double nearest[3], distance = 0.0;
            if (Numerix::MathematicalOperator::getNearestPointOnTriangle(target, a.data(), b.data(), c.data(), nearest,
                                                                         distance) != 0) {
                logger.printLine(4, L"getNearestPointOnTriangle failed !!");
                continue;
            }
            if (chosen < 0 || distance < best) {
                chosen = f;
                best = distance;
            }
            if (distance == 0.0) break;
        }
    }
    std::unordered_set<std::int32_t> uvVertices;
    if (pmesh->getUVVertexIds(v1, uvVertices) < 0) {
        logger.printLine(4, L"getUVVertexIds failed !! vid: %d", v1);
        m_heap.insert(edge);
        status = -9;
        return Outcome::EndRun;
    }
    if (uvVertices.size() >= 2) return collapse(edge, target, false, ring1, nullptr);
    std::int32_t moved = v1;
    if (uvVertices.empty()) {
        pmesh->getUVVertexIds(v2, uvVertices);
        if (uvVertices.empty()) {
            logger.printLine(4, L"can't get UV vertex (v1 & v2) !!");
            return defer(&m_counters.material, true);
        }
        moved = v2;
    }
    const std::int32_t uvVertex = *uvVertices.begin();
    Numerix::PointT<double, 2> uv;
    const Point3 targetPoint(target[0], target[1], target[2]);
    if (pmesh->getUVCoordinateOfPoint(chosen, targetPoint, uv) != 0) {
        logger.printLine(6, L"getUV failed !! faceid: ");
        m_heap.insert(edge);
        status = -9;
        return Outcome::EndRun;
    }
    Point3 remembered;
    m_mesh->getCoordinatesOfPoint(moved, remembered);
    if (m_points->setCoordinatesOfPoint(moved, targetPoint, true) != 0) {
        logger.printLine(6, L"setCoordinatesOfPoint failed !!");
        m_heap.insert(edge);
        status = -9;
        return Outcome::EndRun;
    }
    if (pmesh->setCoordinatesOfUVVertex(uvVertex, uv, true) < 0) {
        logger.printLine(4, L"setUV failed !!");
        m_points->setCoordinatesOfPoint(moved, remembered, false);
        return defer(&m_counters.material, true);
    }
    return collapse(edge, target, false, ring1, moved == v2 ? remembered.data() : nullptr);
}

PolySimplifier::Outcome PolySimplifier::collapse(QEMBase::QSlimEdge* edge, const double* target, bool moveVertex1,
                                                 const std::vector<std::int32_t>& ring1,
                                                 const double* restoreVertex2) {
    const std::int32_t v1 = m_vertex1, v2 = m_vertex2;
    Point3 old1;
    m_mesh->getCoordinatesOfPoint(v1, old1);
    if (moveVertex1) m_points->setCoordinatesOfPoint(v1, Point3(target[0], target[1], target[2]), false);
    // The mesh collapses first, so that a refused collapse leaves the
    // quadrics and the edge lists as they were.
    std::vector<std::int32_t> changed, removed;
    const int status = m_mesh->collapseTriangleEdge(v1, v2, changed, removed, false, false, 1e-14);
    if (status != 0) {
        GetLogger(nullptr).printLine(4, L"collapseTriangleEdge failed !! v1-v2: %d,%d", v1, v2);
        m_points->setCoordinatesOfPoint(v1, old1, false);
        if (restoreVertex2)
            m_points->setCoordinatesOfPoint(v2, Point3(restoreVertex2[0], restoreVertex2[1], restoreVertex2[2]),
                                            false);
        dropEdge(edge);
        return Outcome::Dropped;
    }
    m_quadrics[v1].add(m_quadrics[v2]);
    QEMBase::EdgeList& list2 = m_edgeLists[v2];
    for (std::int64_t i = 0; i < list2.length; ++i) {
        QEMBase::QSlimEdge* e = list2[i];
        const std::int32_t u = e->vertex1 == v2 ? e->vertex2 : e->vertex1;
        if (u != v1 && std::find(ring1.begin(), ring1.end(), u) == ring1.end()) {
            e->vertex1 = v1;
            e->vertex2 = u;
            m_edgeLists[v1].add(e);
        } else {
            detachEdge(e, u);
            m_heap.remove(e);
            if (u != v1) delete e;
        }
    }
    list2.reset();
    QEMBase::EdgeList& list1 = m_edgeLists[v1];
    for (std::int64_t i = 0; i < list1.length; ++i) {
        double cost = 0.0;
        reevaluateSlimEdge(*list1[i], *m_mesh, m_quadrics, m_heap, cost);
        m_lowestKey = std::min(m_lowestKey, -cost);
    }
    delete edge;
    m_exitFlag = 0;
    return Outcome::Collapsed;
}

} // namespace Facetta
