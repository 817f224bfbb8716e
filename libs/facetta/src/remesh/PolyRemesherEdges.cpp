// The remesher's topological steps: split long edges, collapse short ones,
// flip towards regular valences. Every change of the mesh is mirrored in the
// edge storage so that the next step sees the same edge set.
#include "mesh/TraceScope.h"
#include "remesh/PolyRemesher.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloud.h>
#include <facetta/PointColorBlenderI.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Facetta {

namespace {

double squaredDistance(const double* a, const double* b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

bool unit(const double* from, const double* to, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = to[k] - from[k];
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length == 0.0) return false;
    for (int k = 0; k < 3; ++k) out[k] /= length;
    return true;
}

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

EdgeAttributeU intValue(std::int64_t v) {
    EdgeAttributeU value{};
    value.intValue = v;
    return value;
}

} // namespace

double PolyRemesher::calculateTriangleQuality(const double* a, const double* b, const double* c) {
    double ab[3], ac[3], n[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ac[k] = c[k] - a[k];
    }
    cross(ab, ac, n);
    const double area = std::sqrt(dot(n, n)) / 2.0;
    const double longest = std::max({squaredDistance(a, b), squaredDistance(b, c), squaredDistance(c, a)});
    return longest > 0.0 ? area / longest : 0.0;
}

int PolyRemesher::vertexKind(std::int32_t vertexId, int& kind) const {
    PointAttributeU value{};
    const int status = m_cloud->getAttribute(vertexId, kVertexKindAttribute, value, true);
    kind = status == 0 ? value.iValue : 0;
    return status;
}

double PolyRemesher::upperThreshold(EdgeStorageI& edges, std::int32_t edgeId) const {
    if (!m_run.adaptive) return m_run.splitSquared;
    EdgeAttributeU t{};
    edges.getAttribute(edgeId, kEdgeTarget, t, true);
    const double l = 4.0 / 3.0 * t.doubleValue;
    return l * l;
}

double PolyRemesher::lowerThreshold(EdgeStorageI& edges, std::int32_t edgeId) const {
    if (!m_run.adaptive) return m_run.collapseSquared;
    EdgeAttributeU t{};
    edges.getAttribute(edgeId, kEdgeTarget, t, true);
    const double l = 0.8 * t.doubleValue;
    return l * l;
}

int PolyRemesher::splitLongEdges(EdgeStorageI& edges, int& count) {
    TraceScope trace("Facetta::PolyRemesher::splitLongEdges");
    count = 0;
    PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    int colourIndex = -1;
    std::unique_ptr<PointColorBlenderI> blender;
    if (m_cloud->isEnabledAttribute(kColourAttribute, &colourIndex)) {
        blender.reset(PointColorBlenderI::createPointColorBlender());
        if (!blender) return trace.result(-10);
    }
    const bool keepBoundaryEdges = m_keepBoundaryVertices && m_keepBoundaryEdges;
    std::vector<std::int32_t> ids, modified, created, neighbours;
    int status = edges.getAllIdOfEdge(ids);
    if (status != 0) return trace.result(status);
    for (std::int32_t id : ids) {
        EdgeAttributeU kind{};
        if (keepBoundaryEdges && edges.getAttribute(id, kEdgeKind, kind, true) == 0 &&
            (kind.intValue & kBoundaryEdge))
            continue;
        PolyEdgeS edge;
        if ((status = edges.getEdge(id, edge, true)) != 0) {
            trace.error(L"[line:%d] getEdge() was failed. niIst = %d", 1, status);
            continue;
        }
        const std::int32_t a = edge[0], b = edge[1];
        const double* pa = m_cloud->getPointerOfPoint(a);
        const double* pb = m_cloud->getPointerOfPoint(b);
        if (squaredDistance(pa, pb) < upperThreshold(edges, id)) continue;
        const double middle[3] = {(pa[0] + pb[0]) / 2.0, (pa[1] + pb[1]) / 2.0, (pa[2] + pb[2]) / 2.0};
        std::int32_t v = -1;
        if ((status = mesh.createVertex(middle, v, -1)) != 0) {
            trace.error(L"[line:%d] getEdge() was failed. niIst = %d", 2, status);
            continue;
        }
        if (blender) {
            PointAttributeU ca{}, cb{}, cv{};
            if ((status = m_cloud->getAttributeByIndex(a, colourIndex, ca, true)) < 0) return trace.result(status);
            if ((status = m_cloud->getAttributeByIndex(b, colourIndex, cb, true)) < 0) return trace.result(status);
            // All four channels, so that the alpha of the ends carries over.
            if (!blender->blend(ca.fValue, cb.fValue, 0.5f, cv.fValue, 4)) return trace.result(-9);
            if ((status = m_cloud->setAttributeByIndex(v, colourIndex, cv, true)) < 0) return trace.result(status);
        }
        if ((status = mesh.splitTriangle(a, b, v, modified, created, true)) != 0) {
            trace.error(L"[line:%d] splitTriangle() was failed. niStat = %d", 3, status);
            continue;
        }
        if ((status = mesh.getAdjacentVerticesOfVertex(v, neighbours)) != 0) {
            trace.error(L"[line:%d] getAdjacentVerticesOfVertex() was failed. niStat = %d", 4, status);
            return trace.result(status);
        }
        if ((status = edges.getAttribute(id, kEdgeKind, kind, true)) != 0) {
            trace.error(L"[line:%d] getAttribute() was failed. niStat = %d", 5, status);
            return trace.result(status);
        }
        const std::int64_t k = kind.intValue;
        PointAttributeU vKind{};
        vKind.iValue = 1 | ((k & kFeatureEdge) ? 2 : 0) | ((k & kBoundaryEdge) ? 8 : 0) | ((k & kSeamEdge) ? 32 : 0) |
                       ((k & kBorderEdge) ? 128 : 0);
        if ((status = m_cloud->setAttribute(v, kVertexKindAttribute, vKind, true)) != 0) {
            trace.error(L"[line:%d] setAttribute() was failed. niIst = %d", 6, status);
            continue;
        }
        const bool feature = (k & kAnyFeatureEdge) != 0;
        EdgeAttributeU path{}, target{}, sizing{};
        status = edges.getAttribute(id, kEdgePath, path, true);
        if (status == 0 && m_run.adaptive) status = edges.getAttribute(id, kEdgeTarget, target, true);
        if (status == 0 && m_run.adaptive) status = edges.getAttribute(id, kEdgeSizing, sizing, true);
        if (status != 0) {
            trace.error(L"[line:%d] getAttribute() was failed. niStat = %d", 7, status);
            return trace.result(status);
        }
        for (std::int32_t n : neighbours) {
            if (m_stDatPkt.region && n != a && n != b && !edges.hasAdjacentEdges(n)) continue;
            std::int32_t added = -1;
            if ((status = edges.addEdge(PolyEdgeS(v, n), added)) < 0) {
                trace.error(L"[line:%d] addEdge() was failed. niStat = %d", 8, status);
                return trace.result(status);
            }
            const bool half = feature && (n == a || n == b);
            status = edges.setAttribute(added, kEdgeKind, intValue(half ? k : kOrdinaryEdge), true);
            if (status == 0) status = edges.setAttribute(added, kEdgePath, intValue(half ? path.intValue : -1), true);
            if (status == 0 && m_run.adaptive) status = edges.setAttribute(added, kEdgeTarget, target, true);
            if (status == 0 && m_run.adaptive) status = edges.setAttribute(added, kEdgeSizing, sizing, true);
            if (status != 0) {
                trace.error(L"[line:%d] setAttribute() was failed. niStat = %d", 9, status);
                return trace.result(status);
            }
        }
        if ((status = edges.eraseEdge(id, true)) != 0) {
            trace.error(L"[line:%d] eraseEdge() was failed. niStat = %d", 10, status);
            return trace.result(status);
        }
        ++count;
    }
    trace.info(L"o_niDivNum: %d", count);
    return trace.result(0);
}

int PolyRemesher::getCollapseSide(EdgeStorageI& edges, std::int32_t edgeId) {
    PolyEdgeS edge;
    EdgeAttributeU kind{};
    if (edges.getEdge(edgeId, edge, true) != 0 || edges.getAttribute(edgeId, kEdgeKind, kind, true) != 0) return 0;
    const std::int32_t a = edge[0], b = edge[1];
    if (!m_cloud->isEffectivePoint(a) || !m_cloud->isEffectivePoint(b)) return 0;
    const double* pa = m_cloud->getPointerOfPoint(a);
    const double* pb = m_cloud->getPointerOfPoint(b);
    const double length2 = squaredDistance(pa, pb);
    if (length2 > lowerThreshold(edges, edgeId)) return 0;
    int kindA = 0, kindB = 0;
    if (vertexKind(a, kindA) != 0 || vertexKind(b, kindB) != 0) return 0;
    bool removableA = true, removableB = true;
    const bool lineA = kindA & kOnLine, lineB = kindB & kOnLine;
    const bool cornerA = kindA & kCorner, cornerB = kindB & kCorner;
    const bool feature = kind.intValue & kAnyFeatureEdge;
    const double half = m_run.shortest / 2.0;
    const bool veryShort = m_collapseOnFeature && length2 < half * half;
    bool testAFirst = true;
    if (!lineA) {
        if (lineB) removableB = false;
    } else if (!lineB) {
        testAFirst = false;
    } else if (!feature) {
        if (!veryShort) return 0;
    } else {
        removableA = !cornerA;
        removableB = !cornerB;
        if (cornerA && !cornerB) {
            testAFirst = false;
        } else if (cornerA && cornerB) {
            if (!veryShort) return 0;
            const bool boundaryA = kindA & kBoundaryCorner, boundaryB = kindB & kBoundaryCorner;
            removableA = !boundaryA;
            removableB = !boundaryB;
            if (boundaryA && !boundaryB) testAFirst = false;
            else if (boundaryA && boundaryB) removableA = removableB = true;
        }
    }
    // Removing `removed` onto `kept` must not make any of its edges too long.
    std::vector<std::int32_t> incident;
    auto passes = [&](std::int32_t removed, const double* kept) {
        if (edges.getAdjacentEdgesOfVertex(removed, incident) != 0) return false;
        for (std::int32_t f : incident) {
            PolyEdgeS pair;
            if (edges.getEdge(f, pair, true) != 0) return false;
            if (pair[0] != removed && pair[1] != removed) return false;
            const std::int32_t m = pair[0] == removed ? pair[1] : pair[0];
            if (!m_cloud->isEffectivePoint(m)) continue;
            if (squaredDistance(m_cloud->getPointerOfPoint(m), kept) > upperThreshold(edges, f)) return false;
        }
        return true;
    };
    if (testAFirst) {
        if (removableA && passes(a, pb)) return 1;
        if (!removableB) return 0;
    }
    return removableB && passes(b, pa) ? 2 : 0;
}

int PolyRemesher::collapseShortEdges(EdgeStorageI& edges, int& count) {
    TraceScope trace("Facetta::PolyRemesher::collapseShortEdges");
    count = 0;
    PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    const bool keepBoundaryEdges = m_keepBoundaryVertices && m_keepBoundaryEdges;
    std::vector<std::int32_t> ids, incident, modified, removedFaces;
    int status = edges.getAllIdOfEdge(ids);
    if (status != 0) return trace.result(status);
    std::vector<char> pending(static_cast<std::size_t>(std::max(edges.getNumberOfEdgeSlots(), 0)), 1);
    auto clear = [&](std::int32_t id) {
        if (id >= 0 && static_cast<std::size_t>(id) < pending.size()) pending[static_cast<std::size_t>(id)] = 0;
    };
    trace.info(L"niChkEdgIdA size = %d", static_cast<int>(ids.size()));
    for (std::int32_t e : ids) {
        EdgeAttributeU kind{};
        if (keepBoundaryEdges && edges.getAttribute(e, kEdgeKind, kind, true) == 0 && (kind.intValue & kBoundaryEdge))
            continue;
        if (!pending[static_cast<std::size_t>(e)]) continue;
        const int side = getCollapseSide(edges, e);
        if (side == 0) continue;
        PolyEdgeS edge;
        EdgeAttributeU target{};
        if (edges.getEdge(e, edge, true) != 0 || edges.getAttribute(e, kEdgeTarget, target, true) != 0) continue;
        if (!m_cloud->isEffectivePoint(edge[0]) || !m_cloud->isEffectivePoint(edge[1])) {
            if ((status = edges.eraseEdge(e, true)) != 0)
                trace.failure(L"[line:%d] eraseEdge() was failed. niStat = %d", 1, status);
            clear(e);
            continue;
        }
        const std::int32_t removed = side == 1 ? edge[0] : edge[1];
        const std::int32_t kept = side == 1 ? edge[1] : edge[0];
        if ((status = edges.getAdjacentEdgesOfVertex(removed, incident)) != 0) {
            trace.failure(L"[line:%d] getAdjacentEdgesOfVertex() was failed. niStat = %d", 2, status);
            continue;
        }
        status = mesh.collapseTriangleEdge(kept, removed, modified, removedFaces, true, true, m_run.bound);
        if (status == 1 || status == 2) continue;
        if (status != 0) {
            trace.failure(L"[line:%d] collapseTriangleEdge() was failed. niStat = %d", 3, status);
            continue;
        }
        if ((status = m_cloud->deletePoint(removed, true)) != 0) {
            trace.error(L"deletePoint() was failed. niStat = %d", status);
            continue;
        }
        for (std::int32_t f : incident) {
            if (f == e) {
                if ((status = edges.eraseEdge(f, true)) != 0) {
                    trace.failure(L"[line:%d] eraseEdge() was failed. niStat = %d", 4, status);
                    return trace.result(status);
                }
                clear(f);
                continue;
            }
            EdgeAttributeU fKind{}, fPath{}, fTarget{}, fSizing{};
            status = edges.getAttribute(f, kEdgeKind, fKind, true);
            if (status == 0) status = edges.getAttribute(f, kEdgePath, fPath, true);
            if (status == 0 && m_run.adaptive) status = edges.getAttribute(f, kEdgeTarget, fTarget, true);
            if (status == 0 && m_run.adaptive) status = edges.getAttribute(f, kEdgeSizing, fSizing, true);
            if (status != 0) {
                trace.failure(L"[line:%d] getAttribute() was failed. niStat = %d", 5, status);
                return trace.result(status);
            }
            PolyEdgeS pair;
            if ((status = edges.getEdge(f, pair, true)) != 0) {
                trace.failure(L"[line:%d] getEdge() was failed. niStat = %d", 6, status);
                return trace.result(status);
            }
            if (pair[0] != removed && pair[1] != removed) {
                trace.error(L"[line:%d] getPairVertexId() was failed. edge vertex pair is %d, %d. indicated %d", 7,
                            pair[0], pair[1], removed);
                return trace.result(-9);
            }
            const std::int32_t c = pair[0] == removed ? pair[1] : pair[0];
            if ((status = edges.eraseEdge(f, true)) != 0) {
                trace.failure(L"[line:%d] eraseEdge() was failed. niStat = %d", 8, status);
                return trace.result(status);
            }
            clear(f);
            std::int32_t added = -1;
            const int addStatus = edges.addEdge(PolyEdgeS(kept, c), added);
            if (addStatus < 0) return trace.result(addStatus);
            const bool featureEdge = fKind.intValue & kAnyFeatureEdge;
            status = 0;
            if (addStatus == 0 || featureEdge) {
                status = edges.setAttribute(added, kEdgeKind, fKind, true);
                if (status == 0) status = edges.setAttribute(added, kEdgePath, fPath, true);
            }
            if (addStatus == 0 && m_run.adaptive) {
                if (status == 0) status = edges.setAttribute(added, kEdgeTarget, fTarget, true);
                if (status == 0) status = edges.setAttribute(added, kEdgeSizing, fSizing, true);
            }
            if (status != 0) {
                trace.failure(L"[line:%d] setAttribute() was failed. niStat = %d", 9, status);
                return trace.result(status);
            }
        }
        ++count;
    }
    return trace.result(0);
}

bool PolyRemesher::isFlippable(EdgeStorageI& edges, std::int32_t edgeId, PolyEdgeS& flipped) {
    const PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    EdgeAttributeU kind{};
    if (edges.getAttribute(edgeId, kEdgeKind, kind, true) != 0 || (kind.intValue & kAnyFeatureEdge)) return false;
    PolyEdgeS edge;
    if (edges.getEdge(edgeId, edge, true) != 0) return false;
    const std::int32_t a = edge[0], b = edge[1];
    std::vector<std::int32_t> faces;
    if (mesh.getAdjacentFacesOfEdge(a, b, faces) != 0 || faces.size() != 2) return false;
    std::int32_t opposite[2];
    for (int i = 0; i < 2; ++i) {
        PolygonFaceS face;
        if (mesh.getPolygonFace(faces[static_cast<std::size_t>(i)], face) != 0 || !face.isTriangle()) return false;
        opposite[i] = -1;
        for (int k = 0; k < 3; ++k)
            if (face[k] != a && face[k] != b) opposite[i] = face[k];
        if (opposite[i] < 0) return false;
    }
    const std::int32_t c0 = opposite[0], c1 = opposite[1];
    if (c0 == c1) return false;
    std::vector<std::int32_t> between;
    if (mesh.getAdjacentFacesOfEdge(c0, c1, between) != 0 || !between.empty()) return false;

    const std::int32_t four[4] = {a, b, c0, c1};
    int valence[4], target[4];
    std::vector<std::int32_t> neighbours;
    for (int i = 0; i < 4; ++i) {
        int k = 0;
        if (mesh.getAdjacentVerticesOfVertex(four[i], neighbours) != 0 || vertexKind(four[i], k) != 0) return false;
        valence[i] = static_cast<int>(neighbours.size());
        target[i] = (k & kBoundaryVertex) ? 4 : 6;
    }
    const int before = std::abs(target[0] - valence[0]) + std::abs(target[1] - valence[1]) +
                       std::abs(target[2] - valence[2]) + std::abs(target[3] - valence[3]);
    const int after = std::abs(target[0] - valence[0] + 1) + std::abs(target[1] - valence[1] + 1) +
                      std::abs(target[2] - valence[2] - 1) + std::abs(target[3] - valence[3] - 1);
    const double* pa = m_cloud->getPointerOfPoint(a);
    const double* pb = m_cloud->getPointerOfPoint(b);
    const double* q0 = m_cloud->getPointerOfPoint(c0);
    const double* q1 = m_cloud->getPointerOfPoint(c1);
    if (before <= after) {
        const double qOld = std::min(calculateTriangleQuality(pa, pb, q0), calculateTriangleQuality(pa, pb, q1));
        if (qOld > 0.5) return false;
        const double qNew = std::min(calculateTriangleQuality(q0, q1, pa), calculateTriangleQuality(q0, q1, pb));
        if (!(qNew > qOld)) return false;
    }
    // The two diagonals must not be parallel and must nearly meet.
    double d1[3], d2[3], n[3];
    if (!unit(pa, pb, d1) || !unit(q0, q1, d2)) return false;
    cross(d1, d2, n);
    const double sine = std::sqrt(dot(n, n));
    if (sine < m_run.bound || sine == 0.0) return false;
    for (double& x : n) x /= sine;
    const double aq[3] = {pa[0] - q0[0], pa[1] - q0[1], pa[2] - q0[2]};
    if (std::abs(dot(aq, n)) > m_run.longest / 100.0) return false;
    // The quadrangle must be convex: each diagonal separates the ends of the
    // other, so both new triangles keep the orientation of the old ones.
    auto side = [&](const double* from, const double* to, const double* p) {
        double u[3], w[3], c[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = to[k] - from[k];
            w[k] = p[k] - from[k];
        }
        cross(u, w, c);
        return dot(c, n);
    };
    if (side(q0, q1, pa) * side(q0, q1, pb) >= 0.0 || side(pa, pb, q0) * side(pa, pb, q1) >= 0.0) return false;
    for (const double* p : {pa, pb}) {
        double u[3], w[3], c[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = p[k] - q0[k];
            w[k] = p[k] - q1[k];
        }
        cross(u, w, c);
        if (std::sqrt(dot(c, c)) / 2.0 < m_run.bound) return false;
    }
    flipped = PolyEdgeS(c0, c1);
    return true;
}

int PolyRemesher::equalizeValences(EdgeStorageI& edges, int& count) {
    TraceScope trace("Facetta::PolyRemesher::equalizeValences");
    count = 0;
    PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    std::vector<std::int32_t> ids, modified;
    int status = edges.getAllIdOfEdge(ids);
    if (status != 0) return trace.result(status);
    for (std::int32_t e : ids) {
        PolyEdgeS flipped;
        if (!isFlippable(edges, e, flipped)) continue;
        PolyEdgeS edge;
        if ((status = edges.getEdge(e, edge, false)) != 0) return trace.result(status);
        if ((status = mesh.flipTriangleEdge(edge[0], edge[1], modified, false)) != 0) {
            trace.failure(L"flipTriangleEdge() failure occured. niIst = %d", status);
            continue;
        }
        ++count;
        EdgeAttributeU target{}, sizing{};
        if (m_run.adaptive && ((status = edges.getAttribute(e, kEdgeTarget, target, true)) != 0 ||
                               (status = edges.getAttribute(e, kEdgeSizing, sizing, true)) != 0)) {
            trace.failure(L"getAttribute() failure occured. niIst = %d", status);
            continue;
        }
        std::int32_t added = -1;
        if ((status = edges.eraseEdge(e, true)) != 0 || (status = edges.addEdge(flipped, added)) < 0) {
            trace.failure(L"eraseEdge() failure occured. niIst = %d", status);
            continue;
        }
        status = edges.setAttribute(added, kEdgeKind, intValue(kOrdinaryEdge), true);
        if (status == 0 && m_run.adaptive) status = edges.setAttribute(added, kEdgeTarget, target, true);
        if (status == 0 && m_run.adaptive) status = edges.setAttribute(added, kEdgeSizing, sizing, true);
        if (status != 0) trace.failure(L"setAttribute() failure occured. niIst = %d", status);
    }
    trace.info(L"o_niFlpNum: %d", count);
    return trace.result(0);
}

} // namespace Facetta
