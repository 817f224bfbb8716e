#include "simplify/PlaceAroundMidpoint.h"
#include "simplify/PolySimplifier.h"
#include <facetta/NormalTensor.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>

namespace Facetta {

namespace {

using Point3 = PolyHedronI::Point3;

bool inSorted(const std::vector<std::int32_t>& ids, std::int32_t v) {
    return !ids.empty() && std::binary_search(ids.begin(), ids.end(), v);
}

double projection(const double* x, const Point3& p1, const Point3& p2) {
    const double e[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double l2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    return ((x[0] - p1[0]) * e[0] + (x[1] - p1[1]) * e[1] + (x[2] - p1[2]) * e[2]) / l2;
}

// The cost floor catches numerical failures only: a regular cost carries the
// constant of both end quadrics.
double floored(double cost, const char* label) {
    if (cost < 0.01 || std::isnan(cost)) {
        std::printf("%s%.17g\n", label, cost);
        return 0.01;
    }
    return cost;
}

} // namespace

double evaluateSlimEdge(QEMBase::QSlimEdge& edge, const PolyHedronI& mesh, QEMBase::Block<QEMBase::Quadric3>& quadrics,
                        QEMBase::Heap& heap, double& cost, const std::vector<std::int32_t>& boundaryVertices) {
    Point3 p1, p2;
    mesh.getCoordinatesOfPoint(edge.vertex1, p1);
    mesh.getCoordinatesOfPoint(edge.vertex2, p2);
    const bool b1 = inSorted(boundaryVertices, edge.vertex1);
    const bool b2 = inSorted(boundaryVertices, edge.vertex2);
    if (b1 && b2) {
        std::vector<std::int32_t> faces;
        mesh.getAdjacentFacesOfEdge(edge.vertex1, edge.vertex2, faces);
        if (faces.size() == 2) edge.frozen = true;
    }
    const QEMBase::Quadric3& q1 = quadrics[edge.vertex1];
    const QEMBase::Quadric3& q2 = quadrics[edge.vertex2];
    const QEMBase::Quadric3 q = q1 + q2;
    double x[3];
    bool done = false;
    if (q.optimize(x)) {
        const double t = projection(x, p1, p2);
        if (t >= 1e-6 && t <= 1.000001) {
            for (int k = 0; k < 3; ++k) edge.target[k] = x[k];
            cost = floored(q.evaluate(x), "bad result@original:");
            done = true;
        }
    }
    if (!done) {
        if (!boundaryVertices.empty() && b1) {
            for (int k = 0; k < 3; ++k) x[k] = p1[k];
        } else if (!boundaryVertices.empty() && b2) {
            for (int k = 0; k < 3; ++k) x[k] = p2[k];
        } else {
            placeAroundMidpoint(p1.data(), q1, p2.data(), q2, 0.01, 1e-6, x);
        }
        const double t = projection(x, p1, p2);
        if (t >= -1e-6 && t <= 1.000001) {
            for (int k = 0; k < 3; ++k) edge.target[k] = x[k];
            cost = floored(q.evaluate(x), "bad result@indefinite\xEF\xBC\x9A");
        } else {
            for (int k = 0; k < 3; ++k) edge.target[k] = (p1[k] + p2[k]) * 0.5;
            cost = floored(q.evaluate(edge.target), "bad result@midpoint\xEF\xBC\x9A");
        }
    }
    edge.key = -cost;
    if (edge.isInHeap())
        heap.update(&edge);
    else
        heap.insert(&edge);
    return cost;
}

double reevaluateSlimEdge(QEMBase::QSlimEdge& edge, const PolyHedronI& mesh,
                          QEMBase::Block<QEMBase::Quadric3>& quadrics, QEMBase::Heap& heap, double& cost) {
    static const std::vector<std::int32_t> none;
    return evaluateSlimEdge(edge, mesh, quadrics, heap, cost, none);
}

double simplifierFaceQuality(const PolyHedronI& mesh, std::int32_t faceId) {
    double area = 0.0;
    mesh.getAreaOfFace(faceId, area);
    int count = 0;
    std::int32_t ids[4];
    if (mesh.getVerticesOfFace(faceId, count, ids, false) != 0 || count < 3) return 0.0;
    Point3 p[3];
    for (int k = 0; k < 3; ++k) mesh.getCoordinatesOfPoint(ids[k], p[k]);
    double quality = 0.0;
    for (int k = 0; k < 3; ++k) {
        const Point3 d = p[(k + 1) % 3] - p[k];
        const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double q = l2 > 0.0 ? area / l2 : 0.0;
        quality = k == 0 ? q : std::min(quality, q);
    }
    return quality;
}

void PolySimplifier::featureVertices(double angleDegrees, std::vector<std::int32_t>& features) const {
    features.clear();
    const double saliency =
        angleDegrees < 1.0 ? 1e30 : 1.0 / std::pow(std::tan(angleDegrees * M_PI / 180.0 / 2.0), 2) - 1.0;
    const int slots = m_points->getNumberOfPointSlots();
    std::vector<char> kind(static_cast<std::size_t>(slots), 0);
    for (int v = 0; v < slots; ++v) {
        if (!m_points->isEffectivePoint(v)) continue;
        const NormalTensor tensor(m_mesh, v, saliency, true);
        kind[static_cast<std::size_t>(v)] =
            (tensor.type == NormalTensor::Crease || tensor.type == NormalTensor::Corner) ? 1 : 0;
    }
    // Erase isolated feature vertices in ascending order: a vertex whose only
    // feature neighbours were erased before goes as well.
    std::vector<std::int32_t> ring;
    for (std::int32_t v = 0; v < slots; ++v) {
        if (!kind[static_cast<std::size_t>(v)]) continue;
        m_mesh->getAdjacentVerticesOfVertex(v, ring);
        bool keep = false;
        for (std::int32_t n : ring)
            if (n >= 0 && n < slots && kind[static_cast<std::size_t>(n)]) {
                keep = true;
                break;
            }
        if (keep)
            features.push_back(v);
        else
            kind[static_cast<std::size_t>(v)] = 0;
    }
}

int PolySimplifier::initializeQEM() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolySimplifier::initializeQEM");
    PolyProgressManagerI* progress = m_progress ? m_progress : getPolyProgressManager();
    const bool toleranceMode = m_mode == 3;
    const bool perVertex = toleranceMode && !m_tolerances.empty();
    auto tolerance = [&](std::int32_t v) {
        return static_cast<std::size_t>(v) < m_tolerances.size() ? m_tolerances[static_cast<std::size_t>(v)] : 0.0;
    };
    try {
        // Faces to clean.
        std::vector<std::int32_t> faces;
        const bool region = std::any_of(m_tolerances.begin(), m_tolerances.end(), [](double t) { return t < 0; });
        if (region) {
            const int faceSlots = m_mesh->getNumberOfFaceSlots();
#pragma omp parallel for schedule(static)
            for (int f = 0; f < faceSlots; ++f) {
                if (!m_mesh->isEffectiveFace(f)) continue;
                int count = 0;
                std::int32_t ids[4];
                if (m_mesh->getVerticesOfFace(f, count, ids, false) != 0) continue;
                bool inside = true;
                for (int k = 0; k < count; ++k) inside = inside && tolerance(ids[k]) > 0.0;
                if (inside) {
#pragma omp critical(simplifierCleanFaces)
                    faces.push_back(f);
                }
            }
            std::sort(faces.begin(), faces.end());
        } else {
            m_mesh->getAllIdOfFace(faces);
        }
        // Degenerate faces.
        std::vector<std::int32_t> degenerate;
        const int candidates = static_cast<int>(faces.size());
#pragma omp parallel for schedule(static)
        for (int i = 0; i < candidates; ++i) {
            const PolygonFaceS* rec = m_mesh->getPointerOfFace(faces[static_cast<std::size_t>(i)]);
            const std::int32_t* id = rec->mVtxId;
            const bool bad = id[2] == id[3] ? (id[0] == id[1] || id[1] == id[2] || id[0] == id[2])
                                            : (id[0] == id[2] || id[1] == id[3]);
            if (bad) {
#pragma omp critical(simplifierDegenerate)
                degenerate.push_back(faces[static_cast<std::size_t>(i)]);
            }
        }
        std::sort(degenerate.begin(), degenerate.end());
        for (std::int32_t f : degenerate) {
            const std::int32_t* id = m_mesh->getPointerOfFace(f)->mVtxId;
            if (trace) {
                if (id[2] == id[3])
                    logger.printLine(4, L"initializeQEM remove degenerated face %d(%d %d %d)", f, id[0], id[1], id[2]);
                else
                    logger.printLine(4, L"initializeQEM remove degenerated face %d(%d %d %d %d)", f, id[0], id[1],
                                     id[2], id[3]);
            }
            m_mesh->deleteFace(f, false, nullptr, true);
        }

        const int pointSlots = m_points->getNumberOfPointSlots();
        for (std::int64_t i = 0; i < m_quadrics.capacity; ++i) m_quadrics[i] = QEMBase::Quadric3();

        std::vector<double> areaSums(static_cast<std::size_t>(pointSlots), 0.0);
        int count = 0;
        std::int32_t ids[4];
        for (std::int32_t f = -1; m_mesh->getNextFace(f) == 0;) {
            if (progress->checkStopRequest()) return 256;
            double area = 0.0;
            m_mesh->getAreaOfFace(f, area);
            m_mesh->getVerticesOfFace(f, count, ids, false);
            for (int k = 0; k < count; ++k) areaSums[static_cast<std::size_t>(ids[k])] += area;
        }
        progress->updateProgress(6);
        for (std::int32_t f = -1; m_mesh->getNextFace(f) == 0;) {
            if (progress->checkStopRequest()) return 256;
            Point3 n, p0;
            double area = 0.0;
            m_mesh->getNormalOfFace(f, n, nullptr);
            m_mesh->getAreaOfFace(f, area);
            m_mesh->getVerticesOfFace(f, count, ids, false);
            m_mesh->getCoordinatesOfPoint(ids[0], p0);
            const double d = -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]);
            const double sum = areaSums[static_cast<std::size_t>(ids[0])];
            const double w = sum > 0.0 ? area / sum : 0.0;
            QEMBase::Quadric3 q(n[0], n[1], n[2], d, area);
            q.scale(w);
            for (int k = 0; k < count; ++k) m_quadrics[ids[k]].add(q);
            if (toleranceMode) m_facePoints[static_cast<std::size_t>(f)] = FacePoints{f, {-1}};
        }
        progress->updateProgress(8);
        for (std::int32_t v = 0; v < pointSlots; ++v) {
            if (!m_mesh->isIsolatedVertex(v)) m_quadrics[v].addToConstant(0.01);
            if (toleranceMode) m_pointOwners[static_cast<std::size_t>(v)] = {v, -1};
        }
        if (progress->checkStopRequest()) return 256;
        progress->updateProgress(9);

        // Boundary constraints.
        std::vector<std::int32_t> boundaryVertices;
        std::vector<std::pair<std::int32_t, std::int32_t>> boundaryEdges;
        {
            std::vector<PolyLoopI*> loops;
            m_mesh->getOutLoops(loops);
            if (!loops.empty()) m_hasBoundary = true;
            bool stopped = false;
            for (PolyLoopI* loop : loops) {
                if (!stopped && progress->checkStopRequest()) stopped = true;
                if (!stopped) {
                    std::vector<std::int32_t> loopIds;
                    loop->getVertexIds(loopIds);
                    boundaryVertices.insert(boundaryVertices.end(), loopIds.begin(), loopIds.end());
                    for (std::size_t k = 0; k < loopIds.size(); ++k)
                        boundaryEdges.emplace_back(loopIds[k], loopIds[(k + 1) % loopIds.size()]);
                }
                delete loop;
            }
            if (stopped) return 256;
        }
        std::sort(boundaryVertices.begin(), boundaryVertices.end());
        std::sort(boundaryEdges.begin(), boundaryEdges.end());
        if (progress->checkStopRequest()) return 256;
        progress->updateProgress(10);
        std::vector<std::int32_t> edgeFaces;
        for (const auto& [a, b] : boundaryEdges) {
            if (progress->checkStopRequest()) return 256;
            m_mesh->getAdjacentFacesOfEdge(a, b, edgeFaces);
            if (edgeFaces.empty()) continue;
            Point3 n, pa, pb;
            m_mesh->getNormalOfFace(edgeFaces[0], n, nullptr);
            m_mesh->getCoordinatesOfPoint(a, pa);
            m_mesh->getCoordinatesOfPoint(b, pb);
            const Point3 e = pb - pa;
            Point3 m(e[1] * n[2] - e[2] * n[1], e[2] * n[0] - e[0] * n[2], e[0] * n[1] - e[1] * n[0]);
            const double ml = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            if (ml > 0.0) m = m / ml;
            const double d = -(m[0] * pa[0] + m[1] * pa[1] + m[2] * pa[2]);
            const double e2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            QEMBase::Quadric3 q(m[0], m[1], m[2], d, e2);
            q.scale(m_boundaryWeight * e2);
            m_quadrics[a].add(q);
            m_quadrics[b].add(q);
        }
        progress->updateProgress(12);

        // Feature weighting: vertices near feature lines weigh more.
        if (m_featureWeightLevel > 0) {
            std::vector<int> ringOf(static_cast<std::size_t>(pointSlots), 21);
            std::vector<std::int32_t> features;
            featureVertices(m_featureAngle, features);
            progress->updateProgress(13);
            std::vector<std::int32_t> frontier = features, next, ring;
            int unreached = pointSlots;
            for (int r = 0; r < 20 && unreached >= 1 && !frontier.empty(); ++r) {
                if (progress->checkStopRequest()) return 256;
                next.clear();
                for (std::int32_t v : frontier) {
                    if (ringOf[static_cast<std::size_t>(v)] != 21) continue;
                    ringOf[static_cast<std::size_t>(v)] = r;
                    m_mesh->getAdjacentVerticesOfVertex(v, ring);
                    next.insert(next.end(), ring.begin(), ring.end());
                    if (--unreached < 1) break;
                }
                frontier.swap(next);
                if (r == 19 && unreached >= 1)
                    for (std::int32_t v : frontier)
                        if (ringOf[static_cast<std::size_t>(v)] == 21) ringOf[static_cast<std::size_t>(v)] = 20;
            }
            for (std::int32_t v = 0; v < pointSlots; ++v) {
                if (progress->checkStopRequest()) return 256;
                const int r = ringOf[static_cast<std::size_t>(v)];
                if (r == 21 || !m_points->isEffectivePoint(v)) continue;
                const double factor = std::pow(0.1 + 0.9 * r / 21.0, m_featureWeightLevel);
                m_quadrics[v].scale(1.0 / factor);
            }
        }
        if (progress->checkStopRequest()) return 256;
        progress->updateProgress(15);

        // Candidate edges.
        if (m_targetEdges.empty()) m_mesh->getEdges(m_targetEdges);
        for (const PolyEdgeS& e : m_targetEdges) {
            if (progress->checkStopRequest()) return 256;
            if (e[0] == e[1]) {
                if (trace) logger.printLine(4, L"initializeQEM edge(%d %d) ignored", e[0], e[1]);
                continue;
            }
            if (perVertex && (tolerance(e[0]) < 0.0 || tolerance(e[1]) < 0.0)) continue;
            if (e[0] < 0 || e[1] < 0 || e[0] >= pointSlots || e[1] >= pointSlots) continue;
            auto* edge = new QEMBase::QSlimEdge();
            edge->vertex1 = e[0];
            edge->vertex2 = e[1];
            m_edgeLists[edge->vertex1].add(edge);
            m_edgeLists[edge->vertex2].add(edge);
            double cost = 0.0;
            evaluateSlimEdge(*edge, *m_mesh, m_quadrics, m_heap, cost, boundaryVertices);
            m_lowestKey = std::min(m_lowestKey, -cost);
        }
        if (progress->checkStopRequest()) return 256;
        progress->updateProgress(18);
        return 0;
    } catch (const std::bad_alloc& e) {
        logger.printLine(6, L"PolySimplifier::initializeQEM. !! %S !!", e.what());
        return -10;
    }
}

} // namespace Facetta
