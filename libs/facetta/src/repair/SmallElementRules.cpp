#include "repair/SmallElementRules.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

// (larger, smaller) as one number, so that sorting compares one word.
inline std::uint64_t edgeKey(const PolyEdgeS& e) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(e[0])) << 32) | static_cast<std::uint32_t>(e[1]);
}

} // namespace

bool heightOfTriangle(const PolyHedronI& mesh, std::int32_t faceId, double& height) {
    double longest = 0.0;
    if (mesh.getAspectRatioOfFace(faceId, height, &longest) != 0) return false;
    return longest > 0.0;
}

void takeWorkingFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>* targetFaces,
                      std::vector<std::int32_t>& faceIds) {
    if (targetFaces) faceIds = *targetFaces;
    else mesh.getAllIdOfFace(faceIds);
}

void writeTouchedFaces(const PolyHedronI& mesh, const std::unordered_set<std::int32_t>& touched,
                       std::vector<std::int32_t>& faceIds) {
    faceIds.clear();
    for (std::int32_t f : touched)
        if (mesh.isEffectiveFace(f)) faceIds.push_back(f);
}

void getSortedEdgesOfFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>* faceIds,
                           std::vector<PolyEdgeS>& edges) {
    edges.clear();
    std::int32_t ids[4];
    if (faceIds) {
        edges.reserve(3 * faceIds->size());
        for (std::int32_t f : *faceIds) {
            int count = 0;
            if (mesh.getVerticesOfFace(f, count, ids, true) != 0) continue;
            for (int i = 0; i < count; ++i) edges.emplace_back(ids[i], ids[(i + 1) % count]);
        }
        std::sort(edges.begin(), edges.end(),
                  [](const PolyEdgeS& x, const PolyEdgeS& y) { return edgeKey(x) < edgeKey(y); });
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        return;
    }
    // The whole mesh: vertex by vertex in ascending order, each vertex with
    // its lower neighbours, which comes out sorted without sorting the lot.
    edges.reserve(3 * static_cast<std::size_t>(mesh.getNumberOfFaces()) / 2 + 16);
    const std::int32_t points = mesh.getPointCloudI()->getNumberOfPoints();
    std::vector<std::int32_t> lower;
    for (std::int32_t v = 0; v < points; ++v) {
        if (mesh.isIsolatedVertex(v)) continue;
        lower.clear();
        for (std::int32_t f : *mesh.getPointerOfAdjacentFaces(v)) {
            const PolygonFaceS* rec = mesh.getPointerOfFace(f);
            if (!rec) continue;
            const int n = rec->getNumberOfVertex();
            for (int i = 0; i < n; ++i) {
                if ((*rec)[i] != v) continue;
                const std::int32_t previous = (*rec)[(i + n - 1) % n], next = (*rec)[(i + 1) % n];
                if (previous <= v) lower.push_back(previous);
                if (next <= v) lower.push_back(next);
            }
        }
        std::sort(lower.begin(), lower.end());
        lower.erase(std::unique(lower.begin(), lower.end()), lower.end());
        for (std::int32_t w : lower) edges.emplace_back(v, w);
    }
}

void getCommonAdjacentVertices(const PolyHedronI& mesh, std::int32_t keptVertex, std::int32_t removedVertex,
                               std::vector<std::int32_t>& vertexIds) {
    vertexIds.clear();
    std::vector<std::int32_t> kept, removed;
    mesh.getAdjacentVerticesOfVertex(keptVertex, kept);
    mesh.getAdjacentVerticesOfVertex(removedVertex, removed);
    for (std::int32_t v : removed)
        if (std::find(kept.begin(), kept.end(), v) != kept.end()) vertexIds.push_back(v);
}

void getOverlappedFaces(const PolyHedronI& mesh, std::int32_t vertexId, const std::vector<std::int32_t>& candidates,
                        std::vector<std::int32_t>& faceIds) {
    faceIds.clear();
    std::vector<std::int32_t> around;
    mesh.getAdjacentFacesOfVertex(vertexId, around);
    struct Kept {
        std::int32_t face;
        std::vector<std::int32_t> ids;
    };
    std::vector<Kept> kept;
    std::vector<std::int32_t> ids;
    for (std::int32_t f : around) {
        if (mesh.getVerticesOfFace(f, ids, true) != 0) continue;
        int among = 0;
        for (std::int32_t v : ids)
            if (std::find(candidates.begin(), candidates.end(), v) != candidates.end()) ++among;
        if (among >= 2) kept.push_back({f, ids});
    }
    auto contains = [](const std::vector<std::int32_t>& list, std::int32_t v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            if (kept[j].ids.size() != kept[i].ids.size()) continue;
            if (!std::all_of(kept[j].ids.begin(), kept[j].ids.end(),
                             [&](std::int32_t v) { return contains(kept[i].ids, v); }))
                continue;
            faceIds.push_back(kept[i].face);
            faceIds.push_back(kept[j].face);
            break;
        }
    }
    std::sort(faceIds.begin(), faceIds.end());
    faceIds.erase(std::unique(faceIds.begin(), faceIds.end()), faceIds.end());
}

namespace {

// Unit normal and a corner of a face, from its corners by Newell's rule;
// false for a face of zero area or one that cannot be read.
bool planeOf(const PolyHedronI& mesh, std::int32_t faceId, double* normal, const double*& origin) {
    const PolygonFaceS* rec = mesh.getPointerOfFace(faceId);
    if (!rec) return false;
    const int n = rec->getNumberOfVertex();
    if (n < 3) return false;
    double nx = 0.0, ny = 0.0, nz = 0.0, scale = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = mesh.getPointerOfPoint((*rec)[i]);
        const double* q = mesh.getPointerOfPoint((*rec)[(i + 1) % n]);
        if (!p || !q) return false;
        nx += (p[1] - q[1]) * (p[2] + q[2]);
        ny += (p[2] - q[2]) * (p[0] + q[0]);
        nz += (p[0] - q[0]) * (p[1] + q[1]);
        scale = std::max(scale, (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                    (p[2] - q[2]) * (p[2] - q[2]));
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A sliver far below rounding has no plane of its own.
    if (!(length > 1e-12 * scale)) return false;
    normal[0] = nx / length;
    normal[1] = ny / length;
    normal[2] = nz / length;
    origin = mesh.getPointerOfPoint((*rec)[0]);
    return true;
}

// Whether moving the vertex to the target reverses the face's normal.
bool turnsOver(const PolyHedronI& mesh, std::int32_t faceId, std::int32_t vertexId, const double* target) {
    const PolygonFaceS* rec = mesh.getPointerOfFace(faceId);
    if (!rec) return false;
    const int n = rec->getNumberOfVertex();
    double before[3] = {0.0, 0.0, 0.0}, after[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const std::int32_t u = (*rec)[i], w = (*rec)[(i + 1) % n];
        const double* p = mesh.getPointerOfPoint(u);
        const double* q = mesh.getPointerOfPoint(w);
        if (!p || !q) return false;
        const double* p2 = u == vertexId ? target : p;
        const double* q2 = w == vertexId ? target : q;
        before[0] += (p[1] - q[1]) * (p[2] + q[2]);
        before[1] += (p[2] - q[2]) * (p[0] + q[0]);
        before[2] += (p[0] - q[0]) * (p[1] + q[1]);
        after[0] += (p2[1] - q2[1]) * (p2[2] + q2[2]);
        after[1] += (p2[2] - q2[2]) * (p2[0] + q2[0]);
        after[2] += (p2[0] - q2[0]) * (p2[1] + q2[1]);
    }
    return before[0] * after[0] + before[1] * after[1] + before[2] * after[2] < 0.0;
}

} // namespace

bool keepsShapeInPlane(const PolyHedronI& mesh, std::int32_t faceId, const double* point, const ShapeGuard* guard) {
    if (!guard) return true;
    double normal[3];
    const double* origin = nullptr;
    if (!planeOf(mesh, faceId, normal, origin)) return true;
    const double d = normal[0] * (point[0] - origin[0]) + normal[1] * (point[1] - origin[1]) +
                     normal[2] * (point[2] - origin[2]);
    return std::abs(d) <= guard->epsilon;
}

bool keepsShapeOnMove(const PolyHedronI& mesh, std::int32_t vertexId, const double* target, const ShapeGuard* guard) {
    if (!guard) return true;
    std::vector<std::int32_t> faces;
    if (mesh.getAdjacentFacesOfVertex(vertexId, faces) != 0) return false;
    for (std::int32_t f : faces) {
        if (!keepsShapeInPlane(mesh, f, target, guard)) return false;
        // Nor may a face turn over within its plane.
        if (turnsOver(mesh, f, vertexId, target)) return false;
    }
    // A vertex on an open edge stays: the border is where another part is
    // joined, vertex for vertex.
    std::vector<std::int32_t> ring, edgeFaces;
    if (mesh.getAdjacentVerticesOfVertex(vertexId, ring) != 0) return false;
    for (std::int32_t w : ring)
        if (mesh.getAdjacentFacesOfEdge(vertexId, w, edgeFaces) == 0 && edgeFaces.size() == 1) return false;
    return true;
}

} // namespace Facetta
