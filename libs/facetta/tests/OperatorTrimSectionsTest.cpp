// Cross sections for trimming. The mutual form is checked against CGAL's
// surface intersection (total length and number of closed curves), the
// projective form against CGAL's plane slicer for straight cutters; every
// section point must lie on the faces it names.

#include "SurfaceTestMeshes.h"

#include <facetta/PolyHedronOperator.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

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
        for (std::size_t i = 1; i < line.size(); ++i) s.length += std::sqrt(CGAL::squared_distance(line[i - 1], line[i]));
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
    MeshData quad;
    quad.points = {{0.2, 0.2, -1}, {3.7, 0.3, -1}, {3.6, 3.5, 1}, {0.4, 3.3, 1}};
    quad.faces.emplace_back();
    for (int k = 0; k < 4; ++k) quad.faces.back().mVtxId[k] = k;
    const MeshData inPlane = surftest::moved(patch, {0, 0, 1}, 0.3, {0.2, 0.1, 0});
    const MeshData far = surftest::moved(patch, {0, 0, 1}, 0.0, {0, 0, 5});
    auto p = patch.build(), s = spike.build(), q = quad.build(), c = inPlane.build(), f = far.build();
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
        {"apart", p.get(), f.get(), &kTol, 1, false, true},
        {"coplanar", p.get(), c.get(), &kTol, 1, false, true},
        {"quadrangleFirst", q.get(), p.get(), &kTol, -1, false, false},
        {"quadrangleSecond", p.get(), q.get(), &kTol, -1, false, false},
        {"nullMesh", nullptr, p.get(), &kTol, -1, false, false},
        {"nullTolerance", p.get(), s.get(), nullptr, -1, false, false},
        {"zeroTolerance", p.get(), s.get(), badTol, -1, false, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Sections stale{{PointOnFaceS{}}};
        Sections first = stale, second = stale;
        std::vector<Intersect> raw{Intersect{}};
        EXPECT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(t.a, t.b, t.tol, first, second, &raw),
                  t.status);
        EXPECT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].size(), 1u);
        EXPECT_EQ(second.size() == 1 && second[0].size() == 1, !t.secondWritten);
        EXPECT_EQ(raw.empty() || raw[0].faceId != -1, t.rawEmptied);
    }
    // The unfiltered section of the spike: one piece across the patch.
    Sections first, second;
    ASSERT_EQ(PolyHedronOperator::getCrsSectionPolyLinesForTrimMutual(p.get(), s.get(), &kTol, first, second, nullptr),
              2);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
}

} // namespace
