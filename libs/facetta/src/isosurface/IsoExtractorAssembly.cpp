#include "isosurface/IsoExtractor.h"

#include "isosurface/IsoLog.h"
#include "simplify/QEMTensor.h"

#include <facetta/PointCloudI.h>

#include <algorithm>
#include <set>

namespace Facetta {

void IsoExtractor::collectFaceVertices(const Cell& cell, std::vector<int>& out) const {
    std::vector<Edge> edges;
    emitCellFaces(cell.idx, cell.bits, edges);
    for (const Edge& e : edges)
        out.push_back(mWireMap.at(IsoIndexPair(mCrossMap.at(e.first), mCrossMap.at(e.second))));
}

int IsoExtractor::estimateFeatureOfCell(Cell& cell) {
    cell.featState = 1;
    cell.featKind = 0;
    std::vector<int> wires;
    collectFaceVertices(cell, wires);
    for (int w : wires)
        if (!mWireA[static_cast<std::size_t>(w)].hasPnt) return 0;
    const std::size_t m = wires.size();
    if (m < 2) return 0;
    auto normal = [&](std::size_t i) { return mWireA[static_cast<std::size_t>(wires[i])].nrm; };
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    std::size_t bi = 0, bj = 1;
    double smallest = dot(normal(0), normal(1));
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j) {
            const double d = dot(normal(i), normal(j));
            if (d < smallest) {
                smallest = d;
                bi = i;
                bj = j;
            }
        }
    const double* a = normal(bi);
    const double* b = normal(bj);
    const double t[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double u = 0.0;
    for (std::size_t k = 0; k < m; ++k) u = std::max(u, std::abs(dot(t, normal(k))));
    if (smallest < mNormalConeThreshold) {
        cell.featState = 2;
        cell.featKind = u > mCornerThreshold ? 2 : 1;
    }
    return 0;
}

int IsoExtractor::estimateFeature() {
    const IsoLog log("estimateFeature");
    for (Cell& cell : mCellA) {
        if (MCLattice::getNumberOfPieces(cell.bits) != 1) continue;
        const int status = estimateFeatureOfCell(cell);
        if (status != 0) {
            log.error(L"estimateFeature : error %d @ estimateFeatureOfCell", status);
            return -9;
        }
    }
    log.info(L"estimateFeature : end");
    return 0;
}

int IsoExtractor::calcInnerPntOfCell(Cell& cell) {
    std::vector<int> wires;
    collectFaceVertices(cell, wires);
    if (wires.empty()) return -9;
    double c[3] = {0.0, 0.0, 0.0};
    for (int w : wires)
        for (int k = 0; k < 3; ++k) c[k] += mWireA[static_cast<std::size_t>(w)].pnt[k];
    for (double& v : c) v /= static_cast<double>(wires.size());
    // Squared distances to the tangent planes, relative to the centroid.
    QEMTensor quadric;
    for (int w : wires) {
        const Wire& wire = mWireA[static_cast<std::size_t>(w)];
        const double q[3] = {wire.pnt[0] - c[0], wire.pnt[1] - c[1], wire.pnt[2] - c[2]};
        quadric.addPlane(wire.nrm, q, 1.0);
    }
    double x[3] = {0.0, 0.0, 0.0};
    quadric.solve(x, cell.featKind == 2 ? 3 : 2, 1e-6);
    const double far = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    for (int k = 0; k < 3; ++k) cell.innerPnt[k] = far >= mInterval * mInterval ? c[k] : c[k] + x[k];
    return 0;
}

int IsoExtractor::calcInnerPnts() {
    const IsoLog log("calcInnerPnts");
    for (Cell& cell : mCellA) {
        if (cell.featState != 2) continue;
        const int status = calcInnerPntOfCell(cell);
        if (status != 0) {
            log.error(L"calcInnerPnts : error %d @ calcInnerPntOfCell", status);
            return -9;
        }
    }
    log.info(L"calcInnerPnts : end");
    return 0;
}

int IsoExtractor::addVtxsAndFaces(PolyHedronI& result) {
    const IsoLog log("addVtxsAndFaces");
    for (Wire& w : mWireA) {
        w.vid = -1;
        if (!w.hasPnt) continue;
        const int s0 = mCrossA[static_cast<std::size_t>(w.crsIdx[0])].stat;
        const int s1 = mCrossA[static_cast<std::size_t>(w.crsIdx[1])].stat;
        if (!((s0 == 1 && s1 == 2) || (s0 == 2 && s1 == 1))) continue;
        std::int32_t vid = -1;
        const int status = result.createVertex(w.pnt, vid, -1);
        if (status != 0) {
            log.error(L"addVtxsAndFaces vtx : error %d ", status);
            return -9;
        }
        w.vid = vid;
    }

    std::vector<Triangle> triangles;
    std::vector<IsoIndexTriple> faces;
    for (const Cell& cell : mCellA) {
        faces.clear();
        getCellTriangles(cell.idx, cell.bits, triangles);
        for (const Triangle& tri : triangles) {
            std::int32_t v[3] = {-1, -1, -1};
            for (int a = 0; a < 3; ++a) {
                const auto w = mWireMap.find(IsoIndexPair(mCrossMap.at(tri[a].first), mCrossMap.at(tri[a].second)));
                if (w != mWireMap.end()) v[a] = mWireA[static_cast<std::size_t>(w->second)].vid;
            }
            if (v[0] >= 0 && v[1] >= 0 && v[2] >= 0) faces.push_back(IsoIndexTriple{v[0], v[1], v[2]});
        }

        if (cell.featState == 2) {
            std::int32_t f = -1;
            const int status = result.createVertex(cell.innerPnt, f, -1);
            if (status != 0) {
                log.error(L"addVtxsAndFaces inner vtx: error %d ", status);
                return -9;
            }
            mSetFeatureVid.insert(f);
            // Edges used twice inside the patch cancel; the rest is its border,
            // each edge in the direction of its triangle, fanned to f.
            std::set<IsoIndexTriple, IsoIndexTriple::TriangleLess> fan;
            std::unordered_set<IsoIndexPair, IsoIndexPair::Hash> border;
            for (const IsoIndexTriple& t : faces) {
                const std::int32_t ids[3] = {t.i, t.j, t.k};
                for (int a = 0; a < 3; ++a) {
                    const std::int32_t from = ids[a], to = ids[(a + 1) % 3];
                    const IsoIndexTriple key{f, from, to};
                    if (!fan.erase(key)) fan.insert(key);
                    const IsoIndexPair edge(from, to);
                    if (!border.erase(edge)) border.insert(edge);
                }
            }
            faces.assign(fan.begin(), fan.end());
            for (const IsoIndexPair& e : border) mCandFlip.emplace_back(e.first(), e.second());
        }

        for (const IsoIndexTriple& t : faces) {
            const std::int32_t ids[3] = {t.i, t.j, t.k};
            std::int32_t fid = -1;
            const int status = result.createFace(3, ids, fid, -1);
            if (status != 0) {
                log.error(L"addVtxsAndFaces face : error %d ", status);
                return -9;
            }
        }
    }
    std::sort(mCandFlip.begin(), mCandFlip.end());
    mCandFlip.erase(std::unique(mCandFlip.begin(), mCandFlip.end()), mCandFlip.end());

    PointCloudI* cloud = result.getPointCloudI();
    std::vector<std::int32_t> ids, around;
    cloud->getAllIdOfPoint(ids);
    std::sort(ids.begin(), ids.end());
    bool removed = false;
    for (std::int32_t v : ids)
        if (result.getAdjacentFacesOfVertex(v, around) == 0 && around.empty()) {
            cloud->deletePoint(v, true);
            removed = true;
        }
    // Wires keep no id of a vertex that is gone.
    if (removed)
        for (Wire& w : mWireA)
            if (w.vid >= 0 && !cloud->isEffectivePoint(w.vid)) w.vid = -1;

    log.info(L"addVtxsAndFaces : info Num Vtx %d", static_cast<int>(cloud->getNumberOfPoints()));
    log.info(L"addVtxsAndFaces : info Num Face %d", result.getNumberOfFaces());
    log.info(L"addVtxsAndFaces : info mSetFeatureVid.size() %d", static_cast<int>(mSetFeatureVid.size()));
    log.info(L"addVtxsAndFaces : info mCandFlip.size() %d", static_cast<int>(mCandFlip.size()));
    return 0;
}

int IsoExtractor::sharpenPolyhedron(PolyHedronI& result) {
    const IsoLog log("sharpenPolyhedron");
    std::vector<std::int32_t> faces, vertices, modified;
    for (const auto& [a, b] : mCandFlip) {
        int status = result.getAdjacentFacesOfEdge(a, b, faces);
        if (status != 0) {
            log.error(L"sharpenPolyhedron : error %d @ getAdjacentFacesOfEdge", status);
            return -9;
        }
        if (faces.size() == 1) continue;
        if (faces.size() != 2) {
            log.error(L"sharpenPolyhedron : error EdgeID (%d, %d), %d", a, b, static_cast<int>(faces.size()));
            return -9;
        }
        std::unordered_set<std::int32_t> single;
        for (std::int32_t f : faces) {
            status = result.getVerticesOfFace(f, vertices, true);
            if (status != 0) {
                log.error(L"sharpenPolyhedron : error %d @ getVerticesOfFace", status);
                return -9;
            }
            for (std::int32_t v : vertices)
                if (!single.erase(v)) single.insert(v);
        }
        bool allFeature = true;
        for (std::int32_t v : single) allFeature = allFeature && mSetFeatureVid.count(v) != 0;
        if (!allFeature) continue;
        status = result.flipTriangleEdge(a, b, modified, false);
        if (status != 0) {
            log.error(L"sharpenPolyhedron : error %d @ flipTriangleEdge", status);
            return -9;
        }
    }
    log.info(L"sharpenPolyhedron : end");
    return 0;
}

} // namespace Facetta
