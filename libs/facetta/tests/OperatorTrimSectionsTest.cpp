// Cross sections for trimming. The mutual form is checked against CGAL's
// surface intersection (total length and number of closed curves), the
// projective form against CGAL's plane slicer for straight cutters; every
// section point must lie on the faces it names.

#include "SurfaceTestMeshes.h"

#include <facetta/PolyHedronOperator.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Facetta;
using surftest::MeshData;
using surftest::Point3;
using Sections = std::vector<std::vector<PointOnFaceS>>;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<K::Point_3>;

constexpr double kTol = 1e-6;

CgalMesh toCgal(const MeshData& m) {
    CgalMesh out;
    std::vector<CgalMesh::Vertex_index> v;
    for (const auto& p : m.points) v.push_back(out.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& f : m.faces) out.add_face(v[f[0]], v[f[1]], v[f[2]]);
    return out;
}

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Summary {
    double length = 0.0;
    int closed = 0;
};

Summary summarise(const Sections& sections) {
    Summary s;
    for (const auto& section : sections) {
        for (std::size_t i = 1; i < section.size(); ++i) s.length += distance(section[i - 1].point, section[i].point);
        if (section.size() > 2 && distance(section.front().point, section.back().point) < kTol / 32) ++s.closed;
    }
    return s;
}

Summary cgalIntersection(const MeshData& a, const MeshData& b) {
    std::vector<std::vector<K::Point_3>> polylines;
    CGAL::Polygon_mesh_processing::surface_intersection(toCgal(a), toCgal(b), std::back_inserter(polylines));
    Summary s;
    for (const auto& line : polylines) {
        for (std::size_t i = 1; i < line.size(); ++i)
            s.length += std::sqrt(CGAL::squared_distance(line[i - 1], line[i]));
        if (line.size() > 2 && line.front() == line.back()) ++s.closed;
    }
    return s;
}

double distanceToFace(const MeshData& m, std::int32_t face, const double* p) {
    const auto& f = m.faces[static_cast<std::size_t>(face)];
    auto pt = [&](int k) {
        const Point3& q = m.points[static_cast<std::size_t>(f[k])];
        return K::Point_3(q[0], q[1], q[2]);
    };
    return std::sqrt(CGAL::squared_distance(K::Point_3(p[0], p[1], p[2]), K::Triangle_3(pt(0), pt(1), pt(2))));
}

// Points come in pairs from the joined pieces: the end of one piece and the
// start of the next meet.
void checkShape(const Sections& sections) {
    for (const auto& section : sections) {
        ASSERT_EQ(section.size() % 2, 0u);
        for (std::size_t i = 1; i + 1 < section.size(); i += 2)
            EXPECT_LT(distance(section[i].point, section[i + 1].point), kTol / 32);
    }
}

TEST(CrsSectionForTrimMutual, AgainstCgalSurfaceIntersection) {
    const MeshData sphere = surftest::icoSphere(1.0, 3);
    const MeshData other = surftest::moved(surftest::icoSphere(0.8, 3), {1, 2, 3}, 0.4, {0.9, 0.17, -0.11});
    const MeshData plane = surftest::moved(surftest::grid(12, -2, -2, 1.0 / 3, 1.0 / 3), {1, -1, 0}, 0.3, {0, 0, 0.21});
    auto wave = [](double x, double y) { return 0.4 * std::sin(2.1 * x) * std::cos(1.7 * y); };
    const MeshData waves = surftest::grid(40, 0, 0, 0.1, 0.1, wave);
    const MeshData bigTilted = surftest::moved(surftest::grid(10, -1, -1, 0.6, 0.6), {1, 1, 0}, 0.05, {0, 0, 0.2});
    struct Case {
        std::string name;
        MeshData a, b;
        int closed;  // closed sections on the first mesh
        std::size_t kept;
    };
    const std::vector<Case> cases{
        {"sphereByPlane", sphere, plane, 1, 1},      // one circle around the sphere
        {"planeBySphere", plane, sphere, 1, 1},      // the same circle inside the plane
        {"twoSpheres", sphere, other, 1, 1},
        {"wavesByPlane", waves, bigTilted, 1, 5},    // a closed curve round a crest, four open ones
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = c.a.build(), b = c.b.build();
        Sections first, second;
        std::vector<Intersect> raw{Intersect{}};
        ASSERT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(a.get(), b.get(), &kTol, first, second, &raw),
                  0);
        const Summary ours = summarise(first), all = summarise(second), cgal = cgalIntersection(c.a, c.b);
        EXPECT_NEAR(ours.length, cgal.length, 1e-9 * cgal.length);
        EXPECT_NEAR(all.length, cgal.length, 1e-9 * cgal.length);
        EXPECT_EQ(ours.closed, cgal.closed);
        if (c.closed >= 0) {
            EXPECT_EQ(ours.closed, c.closed);
        }
        if (c.kept > 0) {
            EXPECT_EQ(first.size(), c.kept);
        }
        checkShape(first);
        for (const auto& section : first)
            for (const auto& p : section) {
                EXPECT_LT(distanceToFace(c.a, p.faceId, p.point), 1e-12);
                EXPECT_LT(distanceToFace(c.b, p.otherId, p.point), 1e-12);
            }
        double rawLength = 0.0;
        for (const auto& r : raw) {
            EXPECT_EQ(r.flags, 0);
            EXPECT_EQ(r.tag0, -1);
            EXPECT_EQ(r.tag1, -1);
            rawLength += distance(r.start, r.end);
        }
        EXPECT_NEAR(rawLength, cgal.length, 1e-9 * cgal.length);
    }
}

TEST(CrsSectionForTrimMutual, NoSectionAndRefusedInput) {
    const MeshData patch = surftest::grid(8, 0, 0, 0.5, 0.5);
    // A small triangle poking through the patch's interior.
    MeshData spike;
    spike.points = {{1.3, 1.1, -0.4}, {2.2, 1.7, -0.3}, {1.6, 2.3, 0.5}};
    spike.faces = {{0, 1, 2}};
    // A crossing longer than tolerance / 128 but shorter than tolerance / 32:
    // its ends meet, yet a lone piece is no closed section.
    MeshData speck;
    speck.points = {{1.3, 1.1, -1e-8}, {1.3 + 3e-8, 1.1, -1e-8}, {1.3 + 1.5e-8, 1.1, 1e-8}};
    speck.faces = {{0, 1, 2}};
    MeshData quad;
    quad.points = {{0.2, 0.2, -1}, {3.7, 0.3, -1}, {3.6, 3.5, 1}, {0.4, 3.3, 1}};
    quad.faces.emplace_back();
    for (int k = 0; k < 4; ++k) quad.faces.back().mVtxId[k] = k;
    const MeshData inPlane = surftest::moved(patch, {0, 0, 1}, 0.3, {0.2, 0.1, 0});
    const MeshData far = surftest::moved(patch, {0, 0, 1}, 0.0, {0, 0, 5});
    auto p = patch.build(), s = spike.build(), q = quad.build(), c = inPlane.build(), f = far.build();
    auto t = speck.build();
    const double badTol[1] = {0.0};
    struct Case {
        std::string name;
        const PolyHedronI *a, *b;
        const double* tol;
        int status;
        bool secondWritten, rawEmptied;
    };
    const std::vector<Case> cases{
        {"endsInsideFaces", p.get(), s.get(), &kTol, 2, true, true},
        {"loneShortPiece", p.get(), t.get(), &kTol, 2, true, true},
        {"apart", p.get(), f.get(), &kTol, 1, false, true},
        {"coplanar", p.get(), c.get(), &kTol, 1, false, true},
        {"quadrangleFirst", q.get(), p.get(), &kTol, -1, false, false},
        {"quadrangleSecond", p.get(), q.get(), &kTol, -1, false, false},
        {"nullMesh", nullptr, p.get(), &kTol, -1, false, false},
        {"nullTolerance", p.get(), s.get(), nullptr, -1, false, false},
        {"zeroTolerance", p.get(), s.get(), badTol, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sections stale{{PointOnFaceS{}}};
        Sections first = stale, second = stale;
        std::vector<Intersect> raw{Intersect{}};
        EXPECT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(c.a, c.b, c.tol, first, second, &raw),
                  c.status);
        EXPECT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].size(), 1u);
        EXPECT_EQ(second.size() == 1 && second[0].size() == 1, !c.secondWritten);
        EXPECT_EQ(raw.empty() || raw[0].faceId != -1, c.rawEmptied);
    }
    // The unfiltered section of the spike: one piece across the patch.
    Sections first, second;
    ASSERT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(p.get(), s.get(), &kTol, first, second, nullptr),
              2);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
}

// Section of a mesh by the plane through a straight cutter and the
// projection direction, from CGAL's slicer.
Summary cgalSlice(const MeshData& m, const Point3& p, const Point3& q, const Point3& d) {
    const CgalMesh mesh = toCgal(m);
    CGAL::Polygon_mesh_slicer<CgalMesh, K> slicer(mesh);
    const K::Vector_3 n =
        CGAL::cross_product(K::Vector_3(q[0] - p[0], q[1] - p[1], q[2] - p[2]), K::Vector_3(d[0], d[1], d[2]));
    std::vector<std::vector<K::Point_3>> polylines;
    slicer(K::Plane_3(K::Point_3(p[0], p[1], p[2]), n), std::back_inserter(polylines));
    Summary s;
    for (const auto& line : polylines) {
        for (std::size_t i = 1; i < line.size(); ++i)
            s.length += std::sqrt(CGAL::squared_distance(line[i - 1], line[i]));
        if (line.size() > 2 && line.front() == line.back()) ++s.closed;
    }
    return s;
}

// Length of the part of the 2D segment a-b inside the square [lo, hi]^2.
double clippedLength(const Point3& a, const Point3& b, double lo, double hi) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double ps[4] = {-dx, dx, -dy, dy}, qs[4] = {a[0] - lo, hi - a[0], a[1] - lo, hi - a[1]};
    for (int k = 0; k < 4; ++k) {
        if (ps[k] == 0.0) continue;
        const double t = qs[k] / ps[k];
        if (ps[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    return t1 > t0 ? (t1 - t0) * std::sqrt(dx * dx + dy * dy) : 0.0;
}

using Cutter = std::vector<Point3>;

// Every point lies on its face and on the wall of its cutter segment.
void checkProjectivePoints(const MeshData& m, const std::vector<Cutter>& cutters, const Point3& d,
                           const Sections& sections) {
    std::vector<std::pair<Point3, Point3>> segments;
    for (const auto& c : cutters)
        for (std::size_t i = 0; i + 1 < c.size(); ++i) segments.emplace_back(c[i], c[i + 1]);
    for (const auto& section : sections)
        for (const auto& p : section) {
            EXPECT_LT(distanceToFace(m, p.faceId, p.point), 1e-12);
            ASSERT_GE(p.otherId, 0);
            ASSERT_LT(static_cast<std::size_t>(p.otherId / 2), segments.size());
            const auto& [a, b] = segments[static_cast<std::size_t>(p.otherId / 2)];
            const K::Vector_3 n = CGAL::cross_product(K::Vector_3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                                                      K::Vector_3(d[0], d[1], d[2]));
            const K::Vector_3 r(p.point[0] - a[0], p.point[1] - a[1], p.point[2] - a[2]);
            EXPECT_LT(std::abs(r * n) / std::sqrt(n.squared_length()), 1e-9);
        }
}

TEST(CrsSectionForTrimProjective, StraightCuttersAgainstCgalSlicer) {
    auto wave = [](double x, double y) { return 0.4 * std::sin(2.1 * x) * std::cos(1.7 * y); };
    const MeshData waves = surftest::grid(40, 0, 0, 0.1, 0.1, wave);
    const MeshData sphere = surftest::icoSphere(1.0, 3, {0.1, -0.2, 0.05});
    const Point3 down(0, 0, -1), slanted(0.2, -0.1, -1);
    struct Case {
        std::string name;
        MeshData mesh;
        Cutter cutter;  // collinear points
        Point3 direction;
        int closed;
        std::size_t kept;
    };
    const std::vector<Case> cases{
        {"wavesOneSegment", waves, {{-1, 1.3, 3}, {5, 2.9, 3}}, down, 0, 1},
        {"wavesThreeSegments", waves, {{-1, 1.3, 3}, {0.8, 1.78, 2}, {2.9, 2.34, 7}, {5, 2.9, 3}}, down, 0, 1},
        {"wavesSlanted", waves, {{-1, 3.1, 3}, {5, 0.2, 3}}, slanted, 0, 1},
        {"sphere", sphere, {{-3, -0.61, 5}, {3, 0.37, 5}}, down, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.mesh.build();
        Sections sections;
        std::vector<Intersect> raw;
        const double d[3] = {c.direction[0], c.direction[1], c.direction[2]};
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double unit[3] = {d[0] / l, d[1] / l, d[2] / l};
        ASSERT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimProjective(mesh.get(), {c.cutter}, unit, &kTol,
                                                                              sections, &raw),
                  0);
        const Summary ours = summarise(sections);
        const Summary cgal = cgalSlice(c.mesh, c.cutter.front(), c.cutter.back(), c.direction);
        EXPECT_NEAR(ours.length, cgal.length, 1e-9 * cgal.length);
        EXPECT_EQ(ours.closed, cgal.closed);
        EXPECT_EQ(ours.closed, c.closed);
        EXPECT_EQ(sections.size(), c.kept);
        checkShape(sections);
        checkProjectivePoints(c.mesh, {c.cutter}, c.direction, sections);
        for (const auto& r : raw) {
            EXPECT_EQ(r.flags, 0);
            EXPECT_EQ(r.tag0, -1);
            EXPECT_LT(static_cast<std::size_t>(r.otherId / 2), c.cutter.size() - 1);
        }
        // The direction need not be of unit length.
        const double longer[3] = {3 * unit[0], 3 * unit[1], 3 * unit[2]};
        Sections again;
        ASSERT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimProjective(mesh.get(), {c.cutter}, longer, &kTol,
                                                                              again, nullptr),
                  0);
        EXPECT_NEAR(summarise(again).length, ours.length, 1e-12 * ours.length);
    }
}

TEST(CrsSectionForTrimProjective, BentCuttersOverAFlatPatch) {
    const MeshData patch = surftest::grid(8, 0, 0, 0.5, 0.5);
    const Cutter square{{1.1, 1.1, 1}, {2.9, 1.2, 1}, {2.8, 2.7, 1}, {1.2, 2.9, 1}, {1.1, 1.1, 1}};
    const Cutter bent{{-0.5, 0.7, 1}, {2.1, 2.3, 1}, {4.6, 1.1, 1}};
    const Cutter bentAgain{{0.3, -1.2, 2}, {1.9, 4.4, 2}};
    auto polylineLength = [](const Cutter& c) {
        double l = 0;
        for (std::size_t i = 1; i < c.size(); ++i) l += clippedLength(c[i - 1], c[i], 0.0, 4.0);
        return l;
    };
    struct Case {
        std::string name;
        std::vector<Cutter> cutters;
        std::size_t kept;
        int closed;
    };
    const std::vector<Case> cases{
        {"closedPolygonInside", {square}, 1, 1},
        {"bentAcross", {bent}, 1, 0},
        {"twoCutters", {bent, bentAgain}, 2, 0},  // wall ids run on through the second cutter
    };
    const double down[3] = {0, 0, -1};
    auto mesh = patch.build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sections sections;
        ASSERT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimProjective(mesh.get(), c.cutters, down, &kTol,
                                                                              sections, nullptr),
                  0);
        double expected = 0.0;
        for (const auto& cutter : c.cutters) expected += polylineLength(cutter);
        const Summary ours = summarise(sections);
        EXPECT_NEAR(ours.length, expected, 1e-12 * expected);
        EXPECT_EQ(sections.size(), c.kept);
        EXPECT_EQ(ours.closed, c.closed);
        checkShape(sections);
        checkProjectivePoints(patch, c.cutters, {0, 0, -1}, sections);
    }
}

TEST(CrsSectionForTrimProjective, NoSectionAndRefusedInput) {
    const MeshData patch = surftest::grid(8, 0, 0, 0.5, 0.5);
    MeshData quad;
    quad.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0.3}, {0, 4, 0.2}};
    quad.faces.emplace_back();
    for (int k = 0; k < 4; ++k) quad.faces.back().mVtxId[k] = k;
    MeshData upright;  // in the plane of the cutter's wall
    upright.points = {{0, 0, 0}, {2, 0, 0}, {1, 0, 1}};
    upright.faces = {{0, 1, 2}};
    auto p = patch.build(), q = quad.build(), u = upright.build();
    const double down[3] = {0, 0, -1}, none[3] = {0, 0, 0};
    const double badTol[1] = {-1.0};
    struct Case {
        std::string name;
        const PolyHedronI* mesh;
        std::vector<Cutter> cutters;
        const double* direction;
        const double* tol;
        int status;
        bool rawEmptied;
    };
    const std::vector<Case> cases{
        {"misses", p.get(), {{{10, 10, 1}, {12, 11, 1}}}, down, &kTol, 1, true},
        {"noCutter", p.get(), {}, down, &kTol, 1, true},
        {"endsInside", p.get(), {{{1.1, 1.3, 1}, {2.7, 2.2, 1}}}, down, &kTol, 2, true},
        {"inWallPlane", u.get(), {{{-1, 0, 1}, {3, 0, 1}}}, down, &kTol, 1, true},
        {"onePoint", p.get(), {{{1, 1, 1}}}, down, &kTol, -9, false},
        {"laterCutterRefused", p.get(), {{{-1, 1.3, 1}, {5, 2.1, 1}}, {{1, 1, 1}}}, down, &kTol, -9, false},
        {"zeroDirection", p.get(), {{{-1, 1.3, 1}, {5, 2.1, 1}}}, none, &kTol, -9, false},
        {"quadrangle", q.get(), {{{-1, 1.3, 1}, {5, 2.1, 1}}}, down, &kTol, -1, false},
        {"nullMesh", nullptr, {{{-1, 1.3, 1}, {5, 2.1, 1}}}, down, &kTol, -1, false},
        {"nullDirection", p.get(), {{{-1, 1.3, 1}, {5, 2.1, 1}}}, nullptr, &kTol, -1, false},
        {"negativeTolerance", p.get(), {{{-1, 1.3, 1}, {5, 2.1, 1}}}, down, badTol, -1, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Sections sections{{PointOnFaceS{}}};
        std::vector<Intersect> raw{Intersect{}};
        EXPECT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimProjective(t.mesh, t.cutters, t.direction, t.tol,
                                                                              sections, &raw),
                  t.status);
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].size(), 1u);
        EXPECT_EQ(raw.empty() || raw[0].faceId != -1, t.rawEmptied);
    }
}

} // namespace
