// The remesher's feature lines and target edge lengths.
#include "feature/PolyFeatureRecognizer.h"
#include "mesh/TraceScope.h"
#include "remesh/PolyRemesher.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloud.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Facetta {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::max();

// The recogniser takes a plain predicate over attribute values; the caller's
// comparator looks at the values as ints. The recognition runs on this
// thread, so the comparator of the current call can wait here.
thread_local RemeshFeatureComparator tCurrentComparator = nullptr;

bool sameRegion(const FaceAttributeU& a, const FaceAttributeU& b) {
    return tCurrentComparator(&a.iValue, &b.iValue);
}

struct ComparatorScope {
    explicit ComparatorScope(RemeshFeatureComparator comparator) : previous(tCurrentComparator) {
        tCurrentComparator = comparator;
    }
    ~ComparatorScope() { tCurrentComparator = previous; }
    RemeshFeatureComparator previous;
};

double squaredDistance(const double* a, const double* b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

double PolyRemesher::targetFromRadius(double radius, double shortest, double longest) {
    if (radius == kUnbounded) return longest;
    const double e = longest / 100.0;
    const double v = 2.0 * radius * e - e * e;
    if (v < 1e-14 || v < shortest) return shortest;
    return std::min(v, longest);
}

bool PolyRemesher::calculateCircumCenter(const double* a, const double* b, const double* c, double* centre) {
    double ab[3], bc[3], normal[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        bc[k] = c[k] - b[k];
    }
    if (dot(ab, ab) == 0.0 || dot(bc, bc) == 0.0) return false;
    cross(ab, bc, normal);
    if (dot(normal, normal) == 0.0) return false;
    double m1[3], m2[3], d1[3], d2[3];
    for (int k = 0; k < 3; ++k) {
        m1[k] = (a[k] + b[k]) / 2.0;
        m2[k] = (b[k] + c[k]) / 2.0;
    }
    // In-plane bisector directions of the two chords.
    cross(normal, ab, d1);
    cross(normal, bc, d2);
    // Each construction walks along one bisector to the point as far from
    // both ends of the other chord.
    auto construct = [](const double* from, const double* dir, const double* to, const double* chord,
                        double* out) {
        double join[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        const double lj = std::sqrt(dot(join, join)), ld = std::sqrt(dot(dir, dir));
        if (lj == 0.0 || ld == 0.0) return false;
        const double cosine = std::abs(dot(join, dir)) / (lj * ld);
        if (cosine < 1e-14 || cosine > 0.99999999999999) return false;
        const double denominator = dot(dir, chord);
        if (denominator == 0.0) return false;
        const double s = dot(join, chord) / denominator;
        for (int k = 0; k < 3; ++k) out[k] = from[k] + s * dir[k];
        return true;
    };
    double p1[3], p2[3];
    if (!construct(m1, d1, m2, bc, p1) || !construct(m2, d2, m1, ab, p2)) return false;
    for (int k = 0; k < 3; ++k) centre[k] = (p1[k] + p2[k]) / 2.0;
    return true;
}

int PolyRemesher::recognizeFeatures(PolyHedronI& mesh, EdgeStorageI& edges, int& pathCount, double longest) {
    TraceScope trace("Facetta::PolyRemesher::getFeatures");
    pathCount = 0;
    PolyFeatureRecognizer recognizer;
    if (m_stDatPkt.region) {
        SubPolyS region;
        region.mMasterSP = &mesh;
        region.mFaceIds = m_stDatPkt.m_stInpSubPgn.mFaceIds;
        if (!recognizer.setTargetPolygon(region)) return -1;
    } else if (!recognizer.setTargetPolygon(mesh)) {
        return -1;
    }
    if (!recognizer.setFeatureAngle(m_featureAngle, 1) || !recognizer.setTolerance(longest * longest / 200.0) ||
        !recognizer.setFactor(3.0 * longest))
        return -1;
    recognizer.setMarkBoundary(true);
    recognizer.setUseUVSeams(mesh.isParameterized());
    const bool byAttribute = m_featureAttribute >= 0 && m_comparator;
    ComparatorScope scope(m_comparator);
    if (byAttribute) recognizer.setAttributeComparator(m_featureAttribute, sameRegion);
    return trace.result(
        recognizer.getFeaturePathes(pathCount, edges, kVertexKindAttribute, kEdgeKind, kEdgePath));
}

int PolyRemesher::storeFeatureLines(EdgeStorageI& edges, int pathCount) {
    m_featureLines.assign(static_cast<std::size_t>(std::max(pathCount, 0)), {});
    const PolyHedronI& copy = *m_stDatPkt.m_cPgnP;
    const PolyHedronI* input = m_stDatPkt.m_stInpSubPgn.mMasterSP;
    const auto* parameterized =
        input && input->isParameterized() ? dynamic_cast<const ParameterizedPolyHedronI*>(input) : nullptr;
    const PolyHedronI* uvMesh = parameterized ? parameterized->getUVPolyHedron() : nullptr;
    std::vector<std::int32_t> ids, faces;
    int status = edges.getAllIdOfEdge(ids);
    if (status != 0) return status;
    for (std::int32_t id : ids) {
        EdgeAttributeU path{};
        if ((status = edges.getAttribute(id, kEdgePath, path, true)) != 0) return status;
        if (path.intValue < 0) continue;
        if (path.intValue >= static_cast<std::int64_t>(m_featureLines.size())) return -9;
        PolyEdgeS edge;
        if ((status = edges.getEdge(id, edge, true)) != 0) return status;
        FeatureSegmentS segment;
        segment.firstId = edge[0];
        segment.secondId = edge[1];
        const double* a = copy.getPointCloudI()->getPointerOfPoint(edge[0]);
        const double* b = copy.getPointCloudI()->getPointerOfPoint(edge[1]);
        std::copy(a, a + 3, segment.first);
        std::copy(b, b + 3, segment.second);
        if (uvMesh) {
            if ((status = input->getAdjacentFacesOfEdge(edge[0], edge[1], faces)) < 0) return status;
            for (std::int32_t f : faces) {
                const std::int32_t uvFace = parameterized->getUVFaceId(f);
                if (uvFace < 0) continue;
                std::int32_t corners[4], uvCorners[4];
                int n = 0, un = 0;
                if (input->getVerticesOfFace(f, n, corners, true) != 0 ||
                    uvMesh->getVerticesOfFace(uvFace, un, uvCorners, true) != 0 || n != un || n < 3)
                    continue;
                int j = 0;
                while (j < n && corners[j] != edge[0]) ++j;
                if (j == n) continue;
                const int next = (j + 1) % n, previous = (j + n - 1) % n;
                if (corners[next] == edge[1])
                    segment.uvPairs.emplace_back(uvCorners[j], uvCorners[next]);
                else if (corners[previous] == edge[1])
                    segment.uvPairs.emplace_back(uvCorners[j], uvCorners[previous]);
            }
        }
        m_featureLines[static_cast<std::size_t>(path.intValue)].push_back(std::move(segment));
    }
    return 0;
}

int PolyRemesher::computeVertexRadii(EdgeStorageI& edges) {
    const PolyHedronI& copy = *m_stDatPkt.m_cPgnP;
    m_radii.assign(static_cast<std::size_t>(std::max(copy.getPointCloudI()->getNumberOfPointSlots(), 0)), 0.0);
    std::vector<std::int32_t> vertices;
    const int status = edges.getVerticesIncludedInEdges(vertices);
    if (status != 0) return status;
    for (std::int32_t v : vertices) {
        if (v < 0 || static_cast<std::size_t>(v) >= m_radii.size()) continue;
        double curvatures[2] = {0.0, 0.0};
        PolyHedronI::Point3 directions[2];
        double radius = kUnbounded;
        if (copy.getCurvatureOfVertex(v, curvatures, directions) == 0) {
            const double k = std::max(std::abs(curvatures[0]), std::abs(curvatures[1]));
            if (k >= 1e-14) radius = 1.0 / k;
        }
        m_radii[static_cast<std::size_t>(v)] = radius;
    }
    return 0;
}

int PolyRemesher::getTargetRadius(EdgeStorageI& edges, std::int32_t edgeId, double& radius) {
    PolyEdgeS edge;
    EdgeAttributeU kind{};
    int status = edges.getEdge(edgeId, edge, true);
    if (status == 0) status = edges.getAttribute(edgeId, kEdgeKind, kind, true);
    if (status != 0) return status;
    auto radiusOf = [&](std::int32_t v) {
        return v >= 0 && static_cast<std::size_t>(v) < m_radii.size() ? m_radii[static_cast<std::size_t>(v)]
                                                                       : kUnbounded;
    };
    double ends[2];
    if (!(kind.intValue & kAnyFeatureEdge)) {
        ends[0] = radiusOf(edge[0]);
        ends[1] = radiusOf(edge[1]);
    } else {
        std::vector<std::int32_t> incident;
        for (int side = 0; side < 2; ++side) {
            const std::int32_t p = edge[side], q = edge[1 - side];
            int pKind = 0;
            if ((status = vertexKind(p, pKind)) != 0) return status;
            ends[side] = kUnbounded;
            if (pKind & kCorner) continue;
            if ((status = edges.getAdjacentEdgesOfVertex(p, incident)) != 0) return status;
            const double* pp = m_cloud->getPointerOfPoint(p);
            const double* pq = m_cloud->getPointerOfPoint(q);
            for (std::int32_t other : incident) {
                if (other == edgeId) continue;
                EdgeAttributeU otherKind{};
                PolyEdgeS pair;
                if ((status = edges.getAttribute(other, kEdgeKind, otherKind, true)) != 0) return status;
                if (!(otherKind.intValue & kAnyFeatureEdge)) continue;
                if ((status = edges.getEdge(other, pair, true)) != 0) return status;
                if (pair[0] != p && pair[1] != p) return -9;
                const double* pm = m_cloud->getPointerOfPoint(pair[0] == p ? pair[1] : pair[0]);
                double centre[3];
                if (!calculateCircumCenter(pm, pp, pq, centre)) continue;
                ends[side] = std::min(ends[side], std::sqrt(squaredDistance(centre, pm)));
            }
        }
    }
    if (ends[0] == kUnbounded) radius = ends[1];
    else if (ends[1] == kUnbounded) radius = ends[0];
    else radius = (ends[0] + ends[1]) / 2.0;
    return 0;
}

int PolyRemesher::setEdgeAttributes(EdgeStorageI& edges, bool initial) {
    int status = 0;
    if (initial) {
        EdgeAttributeU zero{};
        zero.doubleValue = 0.0;
        if ((status = edges.enableAttribute(kEdgeTarget, &zero)) != 0) return status;
        if ((status = edges.enableAttribute(kEdgeSizing, &zero)) != 0) return status;
    }
    if ((status = computeVertexRadii(edges)) != 0) return status;
    std::vector<std::int32_t> ids;
    if ((status = edges.getAllIdOfEdge(ids)) != 0) return status;
    for (std::int32_t id : ids) {
        EdgeAttributeU kind{};
        if ((status = edges.getAttribute(id, kEdgeKind, kind, true)) != 0) return status;
        if (!initial && (kind.intValue & kAnyFeatureEdge)) continue;
        double target = 0.0;
        if (initial && m_keepBoundaryVertices && (kind.intValue & kBoundaryEdge)) {
            PolyEdgeS edge;
            if ((status = edges.getEdge(id, edge, true)) != 0) return status;
            const double length = std::sqrt(
                squaredDistance(m_cloud->getPointerOfPoint(edge[0]), m_cloud->getPointerOfPoint(edge[1])));
            target = std::max(length, m_run.shortest);
        } else {
            double radius = kUnbounded;
            target = getTargetRadius(edges, id, radius) == 0 ? targetFromRadius(radius, m_run.shortest, m_run.longest)
                                                             : m_run.longest;
        }
        EdgeAttributeU target0{}, sizing{};
        sizing.doubleValue = target;
        target0.doubleValue = target;
        if (!initial) {
            EdgeAttributeU old{};
            if ((status = edges.getAttribute(id, kEdgeTarget, old, true)) != 0) return status;
            target0.doubleValue = std::min((old.doubleValue + target) / 2.0, target);
        }
        if ((status = edges.setAttribute(id, kEdgeTarget, target0, true)) != 0) return status;
        if ((status = edges.setAttribute(id, kEdgeSizing, sizing, true)) != 0) return status;
    }
    return 0;
}

int PolyRemesher::setSmoothedTargetEdgeLengthAtFaces(EdgeStorageI& edges,
                                                     const std::vector<std::vector<std::int32_t>>& sides,
                                                     std::size_t first, std::size_t end, double& worst) {
    worst = 1.0;
    int status = 0;
    double t[4], s[4];
    for (std::size_t f = first; f < end; ++f) {
        const std::vector<std::int32_t>& face = sides[f];
        if (face.empty()) continue;
        double tMin = std::numeric_limits<double>::max(), tMax = 0.0, sMin = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < face.size(); ++i) {
            EdgeAttributeU a{}, b{};
            if ((status = edges.getAttribute(face[i], kEdgeTarget, a, true)) != 0) return status;
            if ((status = edges.getAttribute(face[i], kEdgeSizing, b, true)) != 0) return status;
            t[i] = a.doubleValue;
            s[i] = b.doubleValue;
            tMin = std::min(tMin, t[i]);
            tMax = std::max(tMax, t[i]);
            sMin = std::min(sMin, s[i]);
        }
        const double ratio = tMax > 0.0 ? tMin / tMax : 1.0;
        worst = std::min(worst, ratio);
        const double limit = 1.2 * std::min(sMin, tMin);
        for (std::size_t i = 0; i < face.size(); ++i) {
            if (t[i] <= limit) continue;
            EdgeAttributeU value{};
            value.doubleValue = limit;
            if ((status = edges.setAttribute(face[i], kEdgeTarget, value, true)) != 0) return status;
        }
    }
    return 0;
}

int PolyRemesher::smoothingTargetEdgeLengthAtEdges(EdgeStorageI& edges) {
    TraceScope trace("Facetta::PolyRemesher::smoothingTargetEdgeLengthAtEdges");
    const PolyHedronI& copy = *m_stDatPkt.m_cPgnP;
    std::vector<std::int32_t> faces;
    int status = m_stDatPkt.region ? edges.getFacesIncludedInEdges(&copy, faces) : copy.getAllIdOfFace(faces);
    if (status != 0) return trace.result(status);
    std::vector<std::vector<std::int32_t>> sides(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        PolygonFaceS face;
        if ((status = copy.getPolygonFace(faces[i], face)) != 0) {
            trace.info(L"getPolygonFace() was failed. niStat = %d", status);
            return trace.result(status);
        }
        const int n = face.mVtxId[2] == face.mVtxId[3] ? 3 : 4;
        for (int k = 0; k < n; ++k) {
            const PolyEdgeS side(face.mVtxId[k], face.mVtxId[(k + 1) % n]);
            std::int32_t id = -1;
            const int found = edges.getIdOfEdge(side, id);
            if (found != 0) {
                trace.info(L"getIdOfEdge() was failed. face id = %d, niStat = %d", faces[i], found);
                trace.info(L"missing vertex pair : %d, %d", side[0], side[1]);
                continue;
            }
            sides[i].push_back(id);
        }
    }
    for (int pass = 0; pass < 100; ++pass) {
        double worst = 1.0;
        if ((status = setSmoothedTargetEdgeLengthAtFaces(edges, sides, 0, sides.size(), worst)) != 0) break;
        trace.info(L"dWrstDfsn = %f", worst);
        if (worst > m_diffusionThreshold) {
            trace.info(L"smoothing finished. niItrCnt = %d", pass);
            break;
        }
    }
    return trace.result(status);
}

} // namespace Facetta
