#pragma once

// Division scenes: a flat triangulated grid in z = 0 with the records of the
// graph boolean filled as the imprint leaves them (mesh edges in the segment
// table, intersection segments with flag 4 in their faces, points on mesh
// edges with parameter -1), and checks of a divided overlay.

#include "boolean/BooleanRecords.h"
#include "boolean/PolyBooleanOperator.h"

#include "UVMeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace FacettaDivisionTest {

using Facetta::FaceEdgeIds;
using Facetta::FaceSegmentTableS;
using Facetta::PolygonFaceS;
using Facetta::PolyOverlayS;
using Facetta::SegmentPointTableS;
using Facetta::SegmentTableS;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

// cols x rows unit squares; square (i, j) holds the faces (v(i,j), v(i+1,j),
// v(i+1,j+1)) and (v(i,j), v(i+1,j+1), v(i,j+1)) with v(i,j) = j (cols+1) + i.
// With uv, a parameterised mesh whose UV is half the position (x, y); when
// bumpy, the vertices are lifted to varying heights so that no two
// neighbouring faces are coplanar.
inline std::unique_ptr<Facetta::PolyHedronI> makeGrid(int cols, int rows, bool uv, bool bumpy = false) {
    auto height = [bumpy](int i, int j) { return bumpy ? 0.4 * std::sin(1.7 * i + 0.9 * j + 0.3 * i * j) : 0.0; };
    if (uv) {
        std::unique_ptr<Facetta::PolyHedronI> mesh = FacettaUVTest::makeUVGrid(cols, rows, 0);
        for (int j = 0; j <= rows && bumpy; ++j)
            for (int i = 0; i <= cols; ++i)
                EXPECT_EQ(mesh->getPointCloudI()->setCoordinatesOfPoint(j * (cols + 1) + i, Point3(i, j, height(i, j)), false),
                          0);
        return mesh;
    }
    std::vector<Point3> points;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) points.emplace_back(i, j, height(i, j));
    std::vector<std::vector<std::int32_t>> faces;
    auto v = [&](int i, int j) { return static_cast<std::int32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
            faces.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    return FacettaMeshTest::makeMesh(points, faces);
}

inline double cross2(const Point2& a, const Point2& b, const Point2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

inline Point3 faceNormal(const Point3& a, const Point3& b, const Point3& c) { return (b - a).cross(c - a); }

struct DivisionScene {
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    PolyOverlayS overlay;
    std::vector<Point3> normals;
    FaceEdgeIds faceEdges;
    SegmentTableS segments;
    SegmentPointTableS points;
    FaceSegmentTableS faceSegments;
    int meshFaces = 0;
    std::vector<double> faceAreas;
    std::set<int> touchedFaces;
    double lineLength = 0.0; // of the imprinted lines, each piece once
    std::vector<std::pair<Point3, Point3>> imprinted;
    std::map<std::pair<long long, long long>, int> vertexAt;
    std::set<std::pair<int, int>> registered;

    explicit DivisionScene(std::unique_ptr<Facetta::PolyHedronI> m) : mesh(std::move(m)), overlay(mesh.get()) {
        meshFaces = mesh->getNumberOfFaceSlots();
        faceEdges.assign(static_cast<std::size_t>(meshFaces), {0, 0, 0});
        normals.assign(static_cast<std::size_t>(meshFaces), Point3());
        faceAreas.assign(static_cast<std::size_t>(meshFaces), 0.0);
        std::int32_t f = -1;
        while (mesh->getNextFace(f) == 0) {
            const PolygonFaceS& rec = *mesh->getPointerOfFace(f);
            for (int k = 0; k < 3; ++k)
                faceEdges[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)] =
                    segments.findOrAddSegment(rec[k], rec[(k + 1) % 3], 0);
            const Point3 n = faceNormal(point(rec[0]), point(rec[1]), point(rec[2]));
            faceAreas[static_cast<std::size_t>(f)] = 0.5 * n.length();
            normals[static_cast<std::size_t>(f)] = n / n.length();
        }
        const int count = static_cast<int>(overlay.pointCount);
        for (int v = 0; v < count; ++v) vertexAt[key(point(v))] = v;
    }

    Point3 point(int v) const {
        Point3 p;
        EXPECT_GE(overlay.getPoint(v, p), 0) << "vertex " << v;
        return p;
    }
    static std::pair<long long, long long> key(const Point3& p) {
        return {std::llround(p[0] * 1e9), std::llround(p[1] * 1e9)};
    }

    // The vertex at p (a mesh vertex or one appended before), else a new one;
    // registered on the mesh edge (a, b) when given.
    int vertex(const Point3& p, int a = -1, int b = -1) {
        int v;
        if (auto it = vertexAt.find(key(p)); it != vertexAt.end()) {
            v = it->second;
        } else {
            overlay.appendVertex(p, v);
            vertexAt[key(p)] = v;
        }
        if (a >= 0 && v != a && v != b) {
            const int s = segments.findSegment(a, b);
            EXPECT_GE(s, 0);
            if (registered.insert({s, v}).second) points.getList(s).push_back({v, -1.0});
        }
        return v;
    }

    // Imprints the line p0-p1 (given in x, y and lifted onto the faces) into
    // every face it crosses, as the imprint does: a vertex per end (shared
    // when equal), points on mesh edges, one flag-4 segment per face.
    void imprintLine(Point2 p0, Point2 p1) {
        std::set<std::pair<int, int>> counted;
        for (int f = 0; f < meshFaces; ++f) {
            const PolygonFaceS& rec = *mesh->getPointerOfFace(f);
            Point2 c[3];
            for (int k = 0; k < 3; ++k) c[k] = Point2(point(rec[k])[0], point(rec[k])[1]);
            // Clip the line by the three half-planes of the counter-clockwise triangle.
            double t0 = 0.0, t1 = 1.0;
            for (int k = 0; k < 3; ++k) {
                const double d0 = cross2(c[k], c[(k + 1) % 3], p0), d1 = cross2(c[k], c[(k + 1) % 3], p1);
                if (d0 < 0 && d1 < 0) t1 = -1.0;
                else if (d0 < 0) t0 = std::max(t0, d0 / (d0 - d1));
                else if (d1 < 0) t1 = std::min(t1, d0 / (d0 - d1));
            }
            if (!(t1 - t0 > 1e-12)) continue;
            int ends[2];
            for (int e = 0; e < 2; ++e) {
                const double t = e == 0 ? t0 : t1;
                const Point2 x = p0 + (p1 - p0) * t;
                const double area = cross2(c[0], c[1], c[2]);
                double z = 0.0;
                for (int k = 0; k < 3; ++k)
                    z += cross2(c[(k + 1) % 3], c[(k + 2) % 3], x) / area * point(rec[k])[2];
                const Point3 x3(x[0], x[1], z);
                int onEdge = -1;
                for (int k = 0; k < 3; ++k) {
                    const Point2 &a = c[k], &b = c[(k + 1) % 3];
                    if (std::fabs(cross2(a, b, x)) < 1e-12 * (b - a).length()) onEdge = k;
                }
                ends[e] = onEdge >= 0 ? vertex(x3, rec[onEdge], rec[(onEdge + 1) % 3]) : vertex(x3);
            }
            if (ends[0] == ends[1]) continue;
            const int s = segments.findOrAddSegment(ends[0], ends[1], SegmentTableS::kIntersectionFlag);
            segments.flags[static_cast<std::size_t>(s)] |= SegmentTableS::kIntersectionFlag;
            faceSegments.getRecord(f).insert(s);
            if (counted.insert(SegmentTableS::key(ends[0], ends[1])).second) {
                lineLength += (point(ends[1]) - point(ends[0])).length();
                imprinted.emplace_back(point(ends[0]), point(ends[1]));
            }
        }
        // Faces whose edges carry points are touched as well.
        for (int f = 0; f < meshFaces; ++f) {
            bool touched = faceSegments.findRecord(f) && !faceSegments.findRecord(f)->empty();
            for (int k = 0; k < 3; ++k)
                touched = touched || (points.findList(faceEdges[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)]) &&
                                      !points.findList(faceEdges[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)])->empty());
            if (touched) touchedFaces.insert(f);
        }
    }

    int divide(double tolerance) {
        return Facetta::PolyBooleanOperator::divideTriangles(overlay, normals, faceEdges, segments, points, faceSegments,
                                                             tolerance);
    }

    // The face a divided face was cut from (itself for a mesh face).
    int originOf(int face) const {
        return face < overlay.faceCount ? face : overlay.appendedFaceOrigins[static_cast<std::size_t>(face - overlay.faceCount)];
    }
};

// Tiling, orientation, conformity, normals, face edge ids and flags of a divided scene.
inline void expectSoundDivision(DivisionScene& s, bool straightLines = true) {
    const int faceTotal = s.overlay.getNumberOfFaces();
    ASSERT_EQ(s.normals.size(), static_cast<std::size_t>(faceTotal));
    ASSERT_EQ(s.faceEdges.size(), static_cast<std::size_t>(faceTotal));
    std::vector<double> covered(static_cast<std::size_t>(s.meshFaces), 0.0);
    std::map<std::pair<int, int>, int> directed;
    std::set<int> used;
    for (int f = 0; f < faceTotal; ++f) {
        const PolygonFaceS rec = s.overlay.getFace(f);
        const int origin = s.originOf(f);
        const Point3 n = faceNormal(s.point(rec[0]), s.point(rec[1]), s.point(rec[2]));
        const Point3& originNormal = s.normals[static_cast<std::size_t>(origin)];
        EXPECT_GT(n.dot(originNormal), 0.0) << "face " << f << " turns against its origin " << origin;
        EXPECT_EQ(s.normals[static_cast<std::size_t>(f)], originNormal) << "normal of face " << f;
        covered[static_cast<std::size_t>(origin)] += 0.5 * n.length();
        for (int k = 0; k < 3; ++k) {
            used.insert(rec[k]);
            ++directed[{rec[k], rec[(k + 1) % 3]}];
            const int id = s.faceEdges[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)];
            ASSERT_GE(id, 0);
            ASSERT_LT(id, s.segments.getNumberOfSegments());
            EXPECT_TRUE(s.segments.valid[static_cast<std::size_t>(id)]) << "face " << f << " edge " << k;
            EXPECT_EQ(SegmentTableS::key(s.segments.segments[static_cast<std::size_t>(id)].first,
                                         s.segments.segments[static_cast<std::size_t>(id)].second),
                      SegmentTableS::key(rec[k], rec[(k + 1) % 3]))
                << "face " << f << " edge " << k;
        }
    }
    for (int f = 0; f < s.meshFaces; ++f)
        EXPECT_NEAR(covered[static_cast<std::size_t>(f)], s.faceAreas[static_cast<std::size_t>(f)],
                    1e-12 * s.faceAreas[static_cast<std::size_t>(f)])
            << "area of face " << f;
    // Conforming: no directed edge twice, no vertex inside another face's edge.
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << edge.first << "->" << edge.second;
        const Point3 a = s.point(edge.first), b = s.point(edge.second);
        for (int v : used) {
            if (v == edge.first || v == edge.second) continue;
            const Point3 p = s.point(v);
            const double t = (p - a).dot(b - a) / (b - a).squaredLength();
            if (t <= 1e-9 || t >= 1 - 1e-9) continue;
            EXPECT_GT((a + (b - a) * t - p).length(), 1e-9)
                << "vertex " << v << " lies on edge " << edge.first << "-" << edge.second;
        }
    }
    // The intersection runs along valid flag-4 segments that are face edges;
    // with straight lines they cover the imprinted pieces and nothing more
    // (overlapping lines count twice in the imprinted length).
    double flagged = 0.0;
    std::vector<std::pair<Point3, Point3>> flaggedSegments;
    for (int i = 0; i < s.segments.getNumberOfSegments(); ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (!s.segments.valid[ui] || !(s.segments.flags[ui] & SegmentTableS::kIntersectionFlag)) continue;
        const auto [a, b] = s.segments.segments[ui];
        EXPECT_TRUE(directed.count({a, b}) || directed.count({b, a})) << "segment " << i << " is no face edge";
        flagged += (s.point(b) - s.point(a)).length();
        flaggedSegments.emplace_back(s.point(a), s.point(b));
    }
    if (straightLines) {
        EXPECT_LE(flagged, s.lineLength + 1e-9);
    }
    for (const auto& [p0, p1] : s.imprinted)
        for (double f = 0.05; f < 1.0 && straightLines; f += 0.1) {
            const Point3 q = p0 + (p1 - p0) * f;
            double nearest = 1e300;
            for (const auto& [a, b] : flaggedSegments) {
                const double t = std::clamp((q - a).dot(b - a) / (b - a).squaredLength(), 0.0, 1.0);
                nearest = std::min(nearest, (a + (b - a) * t - q).length());
            }
            EXPECT_LT(nearest, 1e-9) << "imprinted point (" << q[0] << ", " << q[1] << ") is on no flagged segment";
        }
    // UV faces follow: one per face, at the UV of their corners (half the position).
    if (s.overlay.parameterized == nullptr) return;
    EXPECT_EQ(s.overlay.appendedUVFaces.size(), s.overlay.appendedFaces.size());
    auto expectUV = [&](const PolygonFaceS& face, const PolygonFaceS& uvFace) {
        for (int k = 0; k < 3; ++k) {
            Point2 uv;
            ASSERT_GE(s.overlay.getUVPoint(uvFace[k], uv), 0);
            const Point3 p = s.point(face[k]);
            EXPECT_NEAR(uv[0], 0.5 * p[0], 1e-12);
            EXPECT_NEAR(uv[1], 0.5 * p[1], 1e-12);
        }
    };
    for (int f = 0; f < s.meshFaces; ++f) expectUV(s.overlay.getFace(f), s.overlay.getUVFace(s.overlay.getUVFaceId(f)));
    for (std::size_t k = 0; k < s.overlay.appendedUVFaces.size(); ++k)
        expectUV(s.overlay.getFace(s.overlay.appendedUVFaceOwners[k]), s.overlay.appendedUVFaces[k]);
}

} // namespace FacettaDivisionTest
