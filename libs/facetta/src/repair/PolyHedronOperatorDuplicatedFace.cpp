// Duplicated faces and orphaned shells (PolyHedronOperator::countUpsideDown,
// removeUpsideDown, removeOrphanedShell).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/PolyShellI.h>

#include "mesh/TraceScope.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Facetta {

namespace {

// A face under its duplicate key: a triangle's sorted ids, a quadrangle's ids
// as stored.
struct KeyedFace {
    std::array<std::int32_t, 4> key;
    std::int32_t face;
    bool operator<(const KeyedFace& o) const { return key < o.key || (key == o.key && face < o.face); }
};

// Every face whose key a lower face already has: triangles, then
// quadrangles, each ascending. Copies share their smallest vertex, so only
// the faces that have a vertex as their smallest are compared, vertex by
// vertex: linear in the faces.
int findDuplicates(const PolyHedronI& mesh, std::vector<std::int32_t>& triangles,
                   std::vector<std::int32_t>& quadrangles) {
    triangles.clear();
    quadrangles.clear();
    std::vector<KeyedFace> group;
    const std::int32_t points = mesh.getPointCloudI()->getNumberOfPoints();
    for (std::int32_t v = 0; v < points; ++v) {
        if (mesh.isIsolatedVertex(v)) continue;
        group.clear();
        for (std::int32_t f : *mesh.getPointerOfAdjacentFaces(v)) {
            const PolygonFaceS* rec = mesh.getPointerOfFace(f);
            if (!rec) return -9;
            std::array<std::int32_t, 4> key{(*rec)[0], (*rec)[1], (*rec)[2], (*rec)[3]};
            if (*std::min_element(key.begin(), key.end()) != v) continue;
            if (rec->isTriangle()) {
                key[3] = -1;
                std::sort(key.begin(), key.begin() + 3);
            }
            group.push_back({key, f});
        }
        if (group.size() < 2) continue;
        std::sort(group.begin(), group.end());
        for (std::size_t i = 1; i < group.size(); ++i)
            if (group[i].key == group[i - 1].key)
                (group[i].key[3] == -1 ? triangles : quadrangles).push_back(group[i].face);
    }
    std::sort(triangles.begin(), triangles.end());
    std::sort(quadrangles.begin(), quadrangles.end());
    return 0;
}

// Faces across the edges of the listed faces, without the listed face
// itself, ascending and each once.
int facesAcrossEdges(const PolyHedronI& mesh, const std::vector<std::int32_t>& faces,
                     std::vector<std::int32_t>& around) {
    around.clear();
    std::vector<std::int32_t> edgeFaces;
    std::int32_t ids[4];
    for (std::int32_t f : faces) {
        int n = 0;
        if (mesh.getVerticesOfFace(f, n, ids, true) != 0) return -9;
        for (int i = 0; i < n; ++i) {
            if (mesh.getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], edgeFaces) != 0) continue;
            for (std::int32_t g : edgeFaces)
                if (g != f) around.push_back(g);
        }
    }
    std::sort(around.begin(), around.end());
    around.erase(std::unique(around.begin(), around.end()), around.end());
    return 0;
}

std::array<std::int32_t, 3> sortedTriple(const std::vector<std::int32_t>& ids) {
    std::array<std::int32_t, 3> t{ids[0], ids[1], ids[2]};
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

int PolyHedronOperator::countUpsideDown(const PolyHedronI& mesh, int& count, std::vector<std::int32_t>* duplicatedFaces,
                                        std::vector<std::int32_t>* neighborFaces) {
    TraceScope trace("Facetta::PolyHedronOperator::countUpsideDown", TraceScope::EnterExit);
    count = 0;
    std::vector<std::int32_t> triangles, quadrangles;
    if (findDuplicates(mesh, triangles, quadrangles) != 0) return -9;
    count = static_cast<int>(triangles.size() + quadrangles.size());
    std::vector<std::int32_t> duplicated = triangles;
    duplicated.insert(duplicated.end(), quadrangles.begin(), quadrangles.end());
    std::vector<std::int32_t> around;
    if (neighborFaces && facesAcrossEdges(mesh, duplicated, around) != 0) return -9;
    if (duplicatedFaces) duplicatedFaces->swap(duplicated);
    if (neighborFaces) neighborFaces->swap(around);
    trace.info(L"CountUpsideDown: %d duplicated triangle(s) and %d duplicated quadrangle(s) detected.",
               static_cast<int>(triangles.size()), static_cast<int>(quadrangles.size()));
    return 0;
}

int PolyHedronOperator::removeUpsideDown(PolyHedronI& mesh, int& count, std::vector<std::int32_t>* neighborFaces) {
    TraceScope trace("Facetta::PolyHedronOperator::removeUpsideDown", TraceScope::EnterExit);
    count = 0;
    std::vector<std::int32_t> triangles, quadrangles;
    if (findDuplicates(mesh, triangles, quadrangles) != 0) return -9;
    std::vector<std::int32_t> duplicated = triangles;
    duplicated.insert(duplicated.end(), quadrangles.begin(), quadrangles.end());
    // Neighbours as they are before anything is deleted.
    std::vector<std::int32_t> around;
    if (neighborFaces && facesAcrossEdges(mesh, duplicated, around) != 0) return -9;
    for (std::int32_t f : duplicated)
        if (mesh.deleteFace(f, false, nullptr, true) != 0) return -9;
    count = static_cast<int>(duplicated.size());
    if (neighborFaces) neighborFaces->swap(around);
    trace.info(L"RemoveUpsideDown: %d duplicated triangle(s) and %d duplicated quadrangle(s) detected.",
               static_cast<int>(triangles.size()), static_cast<int>(quadrangles.size()));
    return 0;
}

int PolyHedronOperator::removeOrphanedShell(PolyHedronI& mesh) {
    TraceScope trace("Facetta::PolyHedronOperator::removeOrphanedShell", TraceScope::EnterExit);
    // A mesh that never had a face has no shell to remove.
    if (mesh.getNumberOfFaceSlots() == 0) {
        trace.info(L"PolyHedronOperator::removeOrphanedShell: %d shells, %d faces removed.", 0, 0);
        return 0;
    }
    std::vector<PolyShellI*> raw;
    int status = mesh.getShells(raw);
    std::vector<std::unique_ptr<PolyShellI>> shells;
    for (PolyShellI* s : raw) shells.emplace_back(s);
    if (status != 0) {
        logAlways(5, L"PolyHedronOperator::removeOrphanedShell->PolyHedron::getShells. status= %d", status);
        return -9;
    }

    std::vector<std::int32_t> doomed, faces, first, second;
    int shellCount = 0;
    for (const auto& shell : shells) {
        const int n = shell->getNumberOfFaces();
        if (n > 2) continue;
        if (!shell->getAllFace(faces)) {
            logAlways(5, L"PolyHedronOperator::removeOrphanedShell->PolyShell::getAllFace FAILED.");
            return -9;
        }
        if (n <= 1) {
            doomed.insert(doomed.end(), faces.begin(), faces.end());
            ++shellCount;
            continue;
        }
        for (auto* out : {&first, &second}) {
            status = mesh.getVerticesOfFace(faces[out == &first ? 0 : 1], *out, true);
            if (status != 0) {
                logAlways(5, L"PolyHedronOperator::removeOrphanedShell->PolyHedron::getVerticesOfFace. status= %d",
                          status);
                return -9;
            }
        }
        if (first.size() == 3 && second.size() == 3 && sortedTriple(first) == sortedTriple(second)) {
            doomed.insert(doomed.end(), faces.begin(), faces.end());
            ++shellCount;
        }
    }
    for (std::int32_t f : doomed) {
        status = mesh.deleteFace(f, false, nullptr, true);
        if (status != 0) {
            logAlways(5, L"PolyHedronOperator::removeOrphanedShell->PolyHedron::deleteFace. status= %d", status);
            return -9;
        }
    }
    trace.info(L"PolyHedronOperator::removeOrphanedShell: %d shells, %d faces removed.", shellCount,
               static_cast<int>(doomed.size()));
    return 0;
}

} // namespace Facetta
