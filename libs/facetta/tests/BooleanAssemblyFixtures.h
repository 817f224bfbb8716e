#pragma once

// Two boxes as the imprint and the division of the graph boolean leave them:
// A = [0,2]^3 with its side faces cut at x = 1, B = [1,3] x [-1,3]^2 whose
// face x = 1 holds the square [0,2]^2 as its own cell. The square loop at
// x = 1 is an edge loop of both meshes, marked as intersection segments.
// Volumes: A 8, B 32, A and B 4, A or B 36, A minus B 4.

#include "boolean/BooleanRecords.h"
#include "boolean/PolyBooleanOperator.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace BooleanFixture {

using Point3 = Facetta::PolyBooleanOperator::Point3;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

struct GridBox {
    std::vector<Point3> points;
    std::vector<std::array<std::int32_t, 3>> triangles;
};

// Surface of the box spanned by the coordinate lists, each face cut along the
// grid lines; outward triangles, cells with smaller coordinates first.
inline GridBox gridBox(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& zs) {
    GridBox box;
    std::map<std::array<std::size_t, 3>, std::int32_t> ids;
    const std::array<const std::vector<double>*, 3> axes{&xs, &ys, &zs};
    auto vertex = [&](std::array<std::size_t, 3> idx) {
        const auto [it, added] = ids.try_emplace(idx, static_cast<std::int32_t>(box.points.size()));
        if (added) box.points.push_back(Point3{xs[idx[0]], ys[idx[1]], zs[idx[2]]});
        return it->second;
    };
    // For a face normal to axis n at its low or high end, the in-plane axes
    // (u, v) with u x v pointing outwards.
    for (int n = 0; n < 3; ++n)
        for (int high = 0; high < 2; ++high) {
            int u = (n + 1) % 3, v = (n + 2) % 3;
            if (!high) std::swap(u, v);
            const std::size_t fixed = high ? axes[n]->size() - 1 : 0;
            for (std::size_t j = 0; j + 1 < axes[v]->size(); ++j)
                for (std::size_t i = 0; i + 1 < axes[u]->size(); ++i) {
                    auto at = [&](std::size_t a, std::size_t b) {
                        std::array<std::size_t, 3> idx{};
                        idx[n] = fixed;
                        idx[u] = a;
                        idx[v] = b;
                        return vertex(idx);
                    };
                    const std::int32_t p0 = at(i, j), p1 = at(i + 1, j), p2 = at(i + 1, j + 1), p3 = at(i, j + 1);
                    box.triangles.push_back({p0, p1, p2});
                    box.triangles.push_back({p0, p2, p3});
                }
        }
    return box;
}

// A strip of unit squares along x in z = 0: vertices 2i at (i, 0), 2i + 1 at
// (i, 1); square i is the triangles (2i, 2i+2, 2i+3) and (2i, 2i+3, 2i+1).
inline GridBox strip(int squares) {
    GridBox s;
    for (int i = 0; i <= squares; ++i) {
        s.points.push_back({double(i), 0.0, 0.0});
        s.points.push_back({double(i), 1.0, 0.0});
    }
    for (std::int32_t i = 0; i < squares; ++i) {
        s.triangles.push_back({2 * i, 2 * i + 2, 2 * i + 3});
        s.triangles.push_back({2 * i, 2 * i + 3, 2 * i + 1});
    }
    return s;
}

inline MeshPtr makeMesh(const GridBox& box) {
    MeshPtr mesh(Facetta::PolyHedronFactory::createPolyHedron(3, static_cast<int>(box.points.size())));
    for (const Point3& p : box.points) {
        std::int32_t id = -1;
        EXPECT_EQ(mesh->createVertex(p, id, -1), 0);
    }
    for (const auto& t : box.triangles) {
        std::int32_t id = -1;
        EXPECT_EQ(mesh->createFace(3, t.data(), id, -1), 0);
    }
    return mesh;
}

// Parameterised, one UV vertex per vertex at (x + 0.5 y, z + 0.25 y).
inline MeshPtr makeParameterizedMesh(const GridBox& box) {
    std::vector<Point3> points = box.points;
    std::vector<Facetta::ParameterizedPolyHedronI::Point2> uvs;
    for (const Point3& p : box.points) uvs.push_back({p[0] + 0.5 * p[1], p[2] + 0.25 * p[1]});
    std::vector<Facetta::PolygonFaceS> faces, uvFaces;
    std::vector<std::int32_t> relation;
    for (const auto& t : box.triangles) {
        faces.emplace_back(t[0], t[1], t[2]);
        uvFaces.emplace_back(t[0], t[1], t[2]);
        relation.push_back(static_cast<std::int32_t>(relation.size()));
    }
    return MeshPtr(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvs, faces, uvFaces, relation));
}

// Segment table and face edge ids of every face of the overlay.
inline void buildEdges(const Facetta::PolyOverlayS& overlay, Facetta::SegmentTableS& segments,
                       Facetta::FaceEdgeIds& edges) {
    segments = {};
    edges.assign(static_cast<std::size_t>(overlay.getNumberOfFaces()), {0, 0, 0});
    std::vector<std::int32_t> faceIds;
    overlay.getAllFaceIds(faceIds);
    for (std::int32_t f : faceIds) {
        const Facetta::PolygonFaceS face = overlay.getFace(f);
        for (int k = 0; k < 3; ++k)
            edges[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)] =
                segments.findOrAddSegment(face.mVtxId[k], face.mVtxId[(k + 1) % 3], 0);
    }
}

inline Point3 pointOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Point3 p;
    mesh.getCoordinatesOfPoint(v, p);
    return p;
}

inline Point3 centroid(const Facetta::PolyHedronI& mesh, std::int32_t f) {
    const Facetta::PolygonFaceS& face = *mesh.getPointerOfFace(f);
    Point3 c{0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        const Point3 p = pointOf(mesh, face.mVtxId[k]);
        for (int i = 0; i < 3; ++i) c[i] += p[i] / 3.0;
    }
    return c;
}

inline bool onSeam(const Point3& p) {
    return p[0] == 1.0 && p[1] >= 0.0 && p[1] <= 2.0 && p[2] >= 0.0 && p[2] <= 2.0 &&
           (p[1] == 0.0 || p[1] == 2.0 || p[2] == 0.0 || p[2] == 2.0);
}

// Everything the imprint and the division hand to the classification.
struct TwoBoxes {
    MeshPtr a, b;
    Facetta::PolyOverlayS overlayA, overlayB;
    Facetta::SegmentTableS segmentsA, segmentsB;
    Facetta::FaceEdgeIds edgesA, edgesB;
    std::vector<Point3> normalsA, normalsB;
    std::vector<int> sidesA, sidesB;
    Facetta::PolyBooleanOperator::SegmentPairs pairs;
    std::vector<std::int32_t> vertexMap;

    // edit runs on the bound overlays before the tables are built: the
    // place to stand in for the division.
    explicit TwoBoxes(bool parameterized = false, int loopFlag = Facetta::SegmentTableS::kIntersectionFlag,
                      const std::function<void(TwoBoxes&)>& edit = {}) {
        const GridBox boxA = gridBox({0, 1, 2}, {0, 2}, {0, 2});
        const GridBox boxB = gridBox({1, 3}, {-1, 0, 2, 3}, {-1, 0, 2, 3});
        a = parameterized ? makeParameterizedMesh(boxA) : makeMesh(boxA);
        b = parameterized ? makeParameterizedMesh(boxB) : makeMesh(boxB);
        overlayA = Facetta::PolyOverlayS(a.get());
        overlayB = Facetta::PolyOverlayS(b.get());
        if (edit) edit(*this);
        rebuild();
        // The imprint's sides: in front of the crossing faces of the other
        // mesh (1), behind (0), on them or never met (-1).
        sidesA.assign(boxA.points.size(), -1);
        for (std::size_t v = 0; v < boxA.points.size(); ++v)
            sidesA[v] = boxA.points[v][0] < 1.0 ? 1 : boxA.points[v][0] > 1.0 ? 0 : -1;
        sidesB.assign(boxB.points.size(), -1);
        vertexMap.assign(boxB.points.size(), -1);
        for (std::size_t v = 0; v < boxB.points.size(); ++v) {
            const Point3& p = boxB.points[v];
            if (p[0] != 1.0) continue;
            if (!onSeam(p)) {
                sidesB[v] = 1;
                continue;
            }
            for (std::size_t w = 0; w < boxA.points.size(); ++w)
                if (boxA.points[w] == p) vertexMap[v] = static_cast<std::int32_t>(w);
        }
        // The loop: seam edges of A and B, paired.
        for (std::int32_t s = 0; s < segmentsA.getNumberOfSegments(); ++s) {
            const auto [p, q] = segmentsA.segments[static_cast<std::size_t>(s)];
            const Point3 pp = pointOf(*a, p), pq = pointOf(*a, q);
            if (!onSeam(pp) || !onSeam(pq) || (pp[1] != pq[1] && pp[2] != pq[2])) continue;
            segmentsA.flags[static_cast<std::size_t>(s)] |= loopFlag;
            std::int32_t bp = -1, bq = -1;
            for (std::size_t v = 0; v < vertexMap.size(); ++v) {
                if (vertexMap[v] == p) bp = static_cast<std::int32_t>(v);
                if (vertexMap[v] == q) bq = static_cast<std::int32_t>(v);
            }
            const std::int32_t sb = segmentsB.findSegment(bp, bq);
            EXPECT_GE(sb, 0);
            segmentsB.flags[static_cast<std::size_t>(sb)] |= loopFlag;
            pairs.emplace_back(s, sb);
        }
        EXPECT_EQ(pairs.size(), 4u);
    }

    // Binds the overlays and rebuilds edges and normals from them.
    void bind() {
        overlayA = Facetta::PolyOverlayS(a.get());
        overlayB = Facetta::PolyOverlayS(b.get());
        rebuild();
    }

    void rebuild() {
        buildEdges(overlayA, segmentsA, edgesA);
        buildEdges(overlayB, segmentsB, edgesB);
        a->getNormalOfFaces(normalsA);
        b->getNormalOfFaces(normalsB);
    }

    void classify(int operation, Facetta::MeshRegionsS& regionsA, Facetta::MeshRegionsS& regionsB) const {
        Facetta::PolyBooleanOperator::classifyRegions(operation, overlayA, normalsA, edgesA, segmentsA, sidesA,
                                                      overlayB, normalsB, edgesB, segmentsB, sidesB, pairs, regionsA,
                                                      regionsB);
    }
};

// Signed volume of the effective faces (positive for an outward closed mesh).
inline double volume(const Facetta::PolyHedronI& mesh) {
    double v = 0.0;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        const Facetta::PolygonFaceS& face = *mesh.getPointerOfFace(f);
        const Point3 p = pointOf(mesh, face.mVtxId[0]), q = pointOf(mesh, face.mVtxId[1]),
                     r = pointOf(mesh, face.mVtxId[2]);
        v += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
              p[2] * (q[0] * r[1] - q[1] * r[0])) /
             6.0;
    }
    return v;
}

// Every directed edge of the effective faces has exactly one opposite: the
// surface is closed and consistently oriented (no seam left open or doubled).
inline ::testing::AssertionResult closedAndOriented(const Facetta::PolyHedronI& mesh) {
    std::multiset<std::pair<std::int32_t, std::int32_t>> directed;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        const Facetta::PolygonFaceS& face = *mesh.getPointerOfFace(f);
        for (int k = 0; k < 3; ++k) directed.emplace(face.mVtxId[k], face.mVtxId[(k + 1) % 3]);
    }
    for (const auto& [p, q] : directed) {
        if (directed.count({p, q}) != 1) return ::testing::AssertionFailure() << "edge " << p << "-" << q << " doubled";
        if (directed.count({q, p}) != 1) return ::testing::AssertionFailure() << "edge " << p << "-" << q << " open";
    }
    return ::testing::AssertionSuccess();
}

} // namespace BooleanFixture
