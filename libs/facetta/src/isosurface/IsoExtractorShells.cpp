#include "isosurface/IsoExtractor.h"

#include "isosurface/IsoLog.h"
#include "isosurface/IsoParallel.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace Facetta {

namespace {

// Copies the shell's vertices offset along their normals; false when one
// cannot be made (the shell then stays open).
bool copyShellVertices(PolyHedronI& mesh, const std::vector<std::int32_t>& vertices, double offset,
                       std::unordered_map<std::int32_t, std::int32_t>& copies) {
    for (std::int32_t v : vertices) {
        PolyHedronI::Point3 p, n;
        if (mesh.getCoordinatesOfPoint(v, p) != 0 || mesh.getNormalOfVertex(v, 0, n) != 0) return false;
        const PolyHedronI::Point3 q(p[0] + offset * n[0], p[1] + offset * n[1], p[2] + offset * n[2]);
        std::int32_t copy = -1;
        if (mesh.createVertex(q, copy, -1) != 0) return false;
        copies[v] = copy;
    }
    return true;
}

} // namespace

int IsoExtractor::closeShells(std::vector<std::int32_t>& added, PolyHedronI& mesh, double offset) {
    added.clear();
    std::vector<PolyShellI*> shells;
    if (mesh.getShells(shells) != 0) {
        for (PolyShellI* s : shells) delete s;
        return -1;
    }
    std::vector<std::unique_ptr<PolyShellI>> owned;
    for (PolyShellI* s : shells) owned.emplace_back(s);

    std::vector<std::int32_t> vertices, faces, corners, loopIds;
    for (const std::unique_ptr<PolyShellI>& shell : owned) {
        std::vector<PolyLoopI*> loops;  // owned by the shell
        if (shell->getOutLoops(loops) != 0 || loops.empty()) continue;
        if (!shell->getAllVertices(vertices)) continue;
        std::unordered_map<std::int32_t, std::int32_t> copy;
        if (!copyShellVertices(mesh, vertices, offset, copy)) continue;

        if (!shell->getAllFace(faces)) return -1;
        for (std::int32_t f : faces) {
            if (mesh.getVerticesOfFace(f, corners, true) != 0 || corners.size() < 3) return -1;
            const std::int32_t ids[3] = {copy.at(corners[0]), copy.at(corners[1]), copy.at(corners[2])};
            std::int32_t fid = -1;
            if (mesh.createFace(3, ids, fid, -1) != 0) return -1;
            added.push_back(fid);
        }
        // A band of triangles joins each border to the border of the copy.
        for (PolyLoopI* loop : loops) {
            if (!loop || !loop->getVertexIds(loopIds)) return -1;
            const std::size_t m = loopIds.size();
            if (m < 3) continue;
            for (std::size_t i = 0; i < m; ++i) {
                const std::int32_t cur = loopIds[i], prev = loopIds[(i + m - 1) % m];
                const std::int32_t a[3] = {prev, copy.at(prev), copy.at(cur)};
                const std::int32_t b[3] = {prev, copy.at(cur), cur};
                std::int32_t fa = -1, fb = -1;
                if (mesh.createFace(3, a, fa, -1) != 0) return -1;
                added.push_back(fa);
                if (mesh.createFace(3, b, fb, -1) != 0) return -1;
                added.push_back(fb);
            }
        }
    }
    return 0;
}

// Cuts off what grew on the closing faces: every vertex made on a wire that
// met one of them, with its faces. 1, 2, 3 name the failed operation.
int IsoExtractor::removeClosingParts(PolyHedronI& result, const std::vector<std::int32_t>& added) {
    const std::unordered_set<std::int32_t> closing(added.begin(), added.end());
    std::vector<std::int32_t> faces;
    for (const Wire& w : mWireA) {
        if (!w.hasPnt || w.vid < 0 || !closing.count(w.fid)) continue;
        if (result.getAdjacentFacesOfVertex(w.vid, faces) != 0) return 1;
        for (std::int32_t f : faces)
            if (result.deleteFace(f, false, nullptr, true) != 0) return 2;
        if (result.getPointCloudI()->deletePoint(w.vid, true) != 0) return 3;
    }
    return 0;
}

int IsoExtractor::remesh(PolyHedronI& result) {
    const IsoLog log("remesh");
    std::unordered_set<std::int32_t> fixedSet(mSetFeatureVid.begin(), mSetFeatureVid.end());
    std::unordered_set<std::int32_t> border;
    result.getExteriorVertices(border);
    fixedSet.insert(border.begin(), border.end());
    const FixedTest fixed = [&fixedSet](std::int32_t v) { return fixedSet.count(v) != 0; };
    const double d2 = mInterval * mInterval;
    const int passes = 3;
    for (int pass = 0; pass < passes; ++pass) {
        int status = adjustELen(result, fixed, 4.0 * d2, 16.0 / 81.0 * d2);
        if (status != 0) {
            log.error(L"remesh : error %d @ adjustELen", status);
            return -9;
        }
        status = relaxVtxs(result, fixed, 0.5);
        if (status != 0) {
            log.error(L"remesh : error %d @ relaxVtxs", status);
            return -9;
        }
    }
    const int status = projectVtxs(result, fixed);
    if (status != 0) {
        log.error(L"remesh : error %d @ projectVtxs", status);
        return -9;
    }
    log.info(L"remesh : end itr (%d)", passes);
    return 0;
}

int IsoExtractor::adjustELen(PolyHedronI& result, const FixedTest& fixed, double splitAbove, double collapseBelow) {
    const IsoLog log("adjustELen");
    std::vector<std::int32_t> faceIds, v;
    result.getAllIdOfFace(faceIds);
    std::sort(faceIds.begin(), faceIds.end());
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    for (std::int32_t f : faceIds) {
        const int status = result.getVerticesOfFace(f, v, true);
        if (status != 0) {
            log.error(L"adjustELen : error %d @ getVerticesOfFace (%d)", status, f);
            return -9;
        }
        const std::size_t n = std::min<std::size_t>(v.size(), 3);
        for (std::size_t a = 0; a < n; ++a) {
            const std::int32_t e = v[a], g = v[(a + 1) % n];
            if (g >= e && !fixed(e) && !fixed(g)) edges.emplace_back(e, g);
        }
    }
    log.info(L"remesh adjustELen  : numEdge %7d", static_cast<int>(edges.size()));

    PointCloudI* cloud = result.getPointCloudI();
    int splits = 0, collapses = 0;
    std::vector<std::int32_t> around, modified, created;
    for (const auto& [e, f] : edges) {
        if (result.getAdjacentFacesOfEdge(e, f, around) != 0 || around.size() != 2) continue;
        Point3 pe, pf;
        if (result.getCoordinatesOfPoint(e, pe) != 0 || result.getCoordinatesOfPoint(f, pf) != 0) continue;
        const double l2 = (pe[0] - pf[0]) * (pe[0] - pf[0]) + (pe[1] - pf[1]) * (pe[1] - pf[1]) +
                          (pe[2] - pf[2]) * (pe[2] - pf[2]);
        if (l2 > splitAbove) {
            const Point3 mid((pe[0] + pf[0]) / 2, (pe[1] + pf[1]) / 2, (pe[2] + pf[2]) / 2);
            std::int32_t nv = -1;
            const int status = result.createVertex(mid, nv, -1);
            if (status != 0) {
                log.error(L"adjustELen : error %d @ createVertex", status);
                return -9;
            }
            if (result.splitTriangle(e, f, nv, modified, created, true) == 0) ++splits;
        } else if (l2 < collapseBelow) {
            if (result.collapseTriangleEdge(f, e, modified, created, true, true, 1e-14) != 0) continue;
            const int status = cloud->deletePoint(e, true);
            if (status != 0) {
                log.error(L"adjustELen : error %d @ deletePoint", status);
                return -9;
            }
            ++collapses;
        }
    }
    log.info(L"remesh adjustELen  : wCntSpl %7d", splits);
    log.info(L"remesh adjustELen  : wCntCol %7d", collapses);
    return 0;
}

int IsoExtractor::relaxVtxs(PolyHedronI& result, const FixedTest& fixed, double factor) {
    std::vector<std::int32_t> all, free;
    result.getPointCloudI()->getAllIdOfPoint(all);
    std::sort(all.begin(), all.end());
    for (std::int32_t v : all)
        if (!fixed(v)) free.push_back(v);
    std::vector<Point3> moved(free.size());
    std::vector<char> movable(free.size(), 0);
    const PolyHedronI& mesh = result;
    isoParallelBlocks(static_cast<std::int64_t>(free.size()), [&](std::int64_t begin, std::int64_t end) {
        std::vector<std::int32_t> ring;
        for (std::int64_t i = begin; i < end; ++i) {
            Point3 p;
            if (mesh.getCoordinatesOfPoint(free[static_cast<std::size_t>(i)], p) != 0) continue;
            if (mesh.getAdjacentVerticesOfVertex(free[static_cast<std::size_t>(i)], ring) != 0) continue;
            double sum[3] = {0.0, 0.0, 0.0}, weight = 0.0;
            for (std::int32_t j : ring) {
                Point3 q;
                if (mesh.getCoordinatesOfPoint(j, q) != 0) continue;
                const double w = fixed(j) ? 0.75 : 1.0;
                for (int k = 0; k < 3; ++k) sum[k] += w * q[k];
                weight += w;
            }
            // A vertex without neighbours stays where it is.
            if (weight <= 0.0) continue;
            Point3& out = moved[static_cast<std::size_t>(i)];
            for (int k = 0; k < 3; ++k) out[k] = p[k] + factor * (sum[k] / weight - p[k]);
            movable[static_cast<std::size_t>(i)] = 1;
        }
    });
    // The mesh is written on the calling thread, after the team has joined.
    PointCloudI* cloud = result.getPointCloudI();
    for (std::size_t i = 0; i < free.size(); ++i)
        if (movable[i]) cloud->setCoordinatesOfPoint(free[i], moved[i], true);
    IsoLog("relaxVtxs").info(L"remesh relaxVtxs   : wCntRel %7d", static_cast<int>(free.size()));
    return 0;
}

int IsoExtractor::projectVtxs(PolyHedronI& result, const FixedTest& fixed) {
    std::vector<std::int32_t> all, free;
    result.getPointCloudI()->getAllIdOfPoint(all);
    std::sort(all.begin(), all.end());
    for (std::int32_t v : all)
        if (!fixed(v)) free.push_back(v);
    // The open input, never the closing faces.
    BVHFaceI* tree = mInputBVHP ? mInputBVHP : mBVHP;
    std::vector<Point3> normals(free.size());
    const PolyHedronI& mesh = result;
    isoParallelBlocks(static_cast<std::int64_t>(free.size()), [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t i = begin; i < end; ++i) {
            Point3& n = normals[static_cast<std::size_t>(i)];
            if (mesh.getNormalOfVertex(free[static_cast<std::size_t>(i)], 1, n) != 0) n = Point3(0.0, 0.0, 0.0);
        }
    });
    std::vector<Point3> moved(free.size());
    std::vector<char> hit(free.size(), 0);
    const double half = mInterval / 2.0;
    if (tree) {
        isoParallelBlocks(static_cast<std::int64_t>(free.size()), [&](std::int64_t begin, std::int64_t end) {
            if (begin >= end) return;
            std::unique_ptr<BVHIntersectTracerI> tracer(BVHFactory::createBVHIntersectTracer());
            if (!tracer) return;
            std::vector<IntersectResultS> hits;
            for (std::int64_t i = begin; i < end; ++i) {
                const Point3& n = normals[static_cast<std::size_t>(i)];
                if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) continue;
                Point3 p;
                if (mesh.getCoordinatesOfPoint(free[static_cast<std::size_t>(i)], p) != 0) continue;
                hits.clear();
                tracer->setLine(p, n, true);
                tracer->setResultContainer(&hits);
                tracer->setRangeEnabled(true);
                tracer->setRange(-half, half);
                if (tree->search(tracer.get(), nullptr) != 0 || hits.empty()) continue;
                const IntersectResultS& h = hits.front();
                moved[static_cast<std::size_t>(i)] = Point3(h.point[0], h.point[1], h.point[2]);
                hit[static_cast<std::size_t>(i)] = 1;
            }
        });
    }
    PointCloudI* cloud = result.getPointCloudI();
    for (std::size_t i = 0; i < free.size(); ++i)
        if (hit[i]) cloud->setCoordinatesOfPoint(free[i], moved[i], true);
    IsoLog("projectVtxs").info(L"remesh projectVtxs : wCntPrj %7d", static_cast<int>(free.size()));
    return 0;
}

} // namespace Facetta
