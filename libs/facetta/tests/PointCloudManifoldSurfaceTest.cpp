#include "measure/PointCloudManifoldSurface.h"

#include "BVHTestMeshes.h"
#include "SmoothTestMeshes.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubPolyS.h>

#include <flexora/VolumeFunctionI.h>
#include <numerix/SandBox.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Facetta::ManifoldSphere;
using Facetta::PointCloudManifoldSurface;
using Point3 = Numerix::PointT<double, 3>;
using bvhtest::MeshData;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

// Adds a constant shift to every point.
class ShiftField final : public Flexora::VolumeFunctionI {
public:
    explicit ShiftField(const Point3& shift) : m_shift(shift) {}
    bool evalPoint(const Point3& x, Point3& out) const override {
        out = x + m_shift;
        return true;
    }
    bool evalPoint(const double x[3], double out[3]) const override {
        for (int k = 0; k < 3; ++k) out[k] = x[k] + m_shift[k];
        return true;
    }
    bool canEvalDeriv1() const override { return false; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const Point3&, const Point3&, Point3&) const override { return false; }
    bool evalDeriv1(const double*, const double*, double*) const override { return false; }
    bool evalDeriv2(const Point3&, const Point3&, const Point3&, Point3&) const override { return false; }
    bool evalDeriv2(const double*, const double*, const double*, double*) const override { return false; }
    bool isValid() const override { return std::isfinite(m_shift[0]); }

private:
    Point3 m_shift;
};

std::unique_ptr<Vectora::GeoPlaneI> planeAt(const Point3& origin, const Point3& normal, const Point3& uAxis) {
    auto plane = Vectora::GeometricFactory::createGeoPlane(3);
    plane->setOrigin(origin);
    plane->setNormal(normal);
    plane->setUAxis(uAxis, false);
    return plane;
}

std::unique_ptr<ManifoldSphere> sphereOf(const Point3& centre, double radius, const std::vector<std::int32_t>& ids) {
    auto sphere = std::make_unique<ManifoldSphere>(centre, radius);
    sphere->m_vtxset.insert(ids.begin(), ids.end());
    return sphere;
}

std::vector<std::int32_t> range(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = first; i < last; ++i) ids.push_back(i);
    return ids;
}

// Two parallel n x n sheets over [0, 1]^2, the first at z = 0 facing up, the
// second at z = gap facing down: a thin wall seen from both sides.
MeshData thinWall(int n1, int n2, double gap) {
    MeshData m = surftest::grid(n1, 0.0, 0.0, 1.0 / n1, 1.0 / n1);
    const MeshData top = surftest::grid(n2, 0.0, 0.0, 1.0 / n2, 1.0 / n2);
    const auto base = static_cast<std::int32_t>(m.points.size());
    for (const Point3& p : top.points) m.points.emplace_back(p[0], p[1], gap);
    for (const auto& f : top.faces) m.faces.emplace_back(base + f[0], base + f[2], base + f[1]);
    return m;
}

std::int32_t sheetCount(const MeshData& m, int n1) {
    (void)m;
    return (n1 + 1) * (n1 + 1);
}

// --- binding and settings ---------------------------------------------------

TEST(ManifoldSurfaceSettings, LeafSizeGrowsWithThePointSlots) {
    struct Case {
        int current, slots, expected;
    };
    for (const Case c : {Case{150, 2000000, 2000}, Case{150, 100000, 150}, Case{150, 150999, 150},
                         Case{150, 151000, 151}, Case{300, 200000, 300}, Case{150, 0, 150}})
        EXPECT_EQ(PointCloudManifoldSurface::leafSizeFor(c.current, c.slots), c.expected) << c.slots;
}

TEST(ManifoldSurfaceSettings, SettersRefuseOutOfRangeValues) {
    PointCloudManifoldSurface surface;
    EXPECT_FALSE(surface.setTolerance(-0.01));
    EXPECT_DOUBLE_EQ(surface.tolerance(), 0.1);
    EXPECT_TRUE(surface.setTolerance(0.0));
    EXPECT_FALSE(surface.setLeafSize(0));
    EXPECT_FALSE(surface.setLeafSize(-5));
    EXPECT_EQ(surface.leafSize(), 150);
    EXPECT_TRUE(surface.setLeafSize(40));
    EXPECT_EQ(surface.leafSize(), 40);
    EXPECT_FALSE(surface.setStrength(5));
    EXPECT_EQ(surface.strength(), 0);
    EXPECT_TRUE(surface.setStrength(4));
    EXPECT_EQ(surface.strength(), 4);
}

TEST(ManifoldSurfaceSettings, BindingWholeMeshAndSelection) {
    MeshPtr mesh = surftest::grid(4, 0.0, 0.0, 1.0, 1.0).build();
    {
        PointCloudManifoldSurface surface;
        Facetta::SubPolyS none;
        none.mMasterSP = mesh.get();
        EXPECT_FALSE(surface.setTargetPolygon(none));
        EXPECT_FALSE(surface.usesSubMesh());
        EXPECT_TRUE(surface.points().empty());
        // Nothing bound: the covering refuses instead of walking a missing mesh.
        EXPECT_FALSE(surface.createSphereCovering());
    }
    {
        PointCloudManifoldSurface surface;
        Facetta::SubPolyS first;
        first.mMasterSP = mesh.get();
        first.mFaceIds = {0, 1};  // the first cell: vertices 0, 1, 5, 6
        ASSERT_TRUE(surface.setTargetPolygon(first));
        EXPECT_TRUE(surface.usesSubMesh());
        std::vector<std::int32_t> ids = surface.pointIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 5, 6}));
        EXPECT_EQ(surface.points().size(), 25u);
        ASSERT_EQ(surface.normals().size(), 25u);
        EXPECT_NEAR(surface.normals()[6][2], 1.0, 1e-12);
        surface.useRegionPoints(true);
        EXPECT_NEAR(surface.meanEdgeLength(), (40.0 + 16.0 * std::sqrt(2.0)) / 56.0, 1e-12);

        // Binding a smaller mesh drops the covering made over the larger one.
        surface.addSphere(sphereOf({0, 0, 0}, 1.0, {24}));
        MeshPtr small = surftest::grid(1, 0.0, 0.0, 1.0, 1.0).build();
        ASSERT_TRUE(surface.setTargetPolygon(*small));
        EXPECT_TRUE(surface.spheres().empty());
        EXPECT_EQ(surface.points().size(), 4u);
    }
}

// --- planes -------------------------------------------------------------------

TEST(ManifoldSurfacePlanes, PlaneFitMarksFewPointsAndDropsTinySpheres) {
    // A tilted plane z = 0.5 x, sampled on a grid.
    MeshPtr mesh = surftest::grid(5, 0.0, 0.0, 1.0, 1.0, [](double x, double) { return 0.5 * x; }).build();
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    struct Case {
        int vertices;
        bool kept, few;
    };
    const std::vector<Case> cases{{9, false, false}, {10, true, true}, {19, true, true}, {20, true, false}};
    std::vector<std::int32_t> ids;
    for (const Case& c : cases) ids.push_back(surface.addSphere(sphereOf({2, 2, 1}, 3.0, range(0, c.vertices))));
    EXPECT_FALSE(surface.createPlanes());  // the 9-vertex sphere is deleted
    Point3 expected(-0.5, 0.0, 1.0);
    expected.normalize();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const ManifoldSphere* s = surface.findSphere(ids[k]);
        ASSERT_EQ(s != nullptr, cases[k].kept) << cases[k].vertices;
        if (!s) continue;
        ASSERT_TRUE(s->m_plane);
        EXPECT_EQ(s->m_fewPoints, cases[k].few);
        EXPECT_NEAR(s->m_flatness, 0.0, 1e-12);
        // Oriented along the (upward) vertex normals.
        EXPECT_NEAR(s->m_normal.dot(expected), 1.0, 1e-12);
    }
    EXPECT_TRUE(surface.createPlanes());
}

TEST(ManifoldSurfacePlanes, PcaFitOfPointsAndItsRefusals) {
    auto plane = Vectora::GeometricFactory::createGeoPlane(3);
    double eigen[3] = {};
    EXPECT_FALSE(PointCloudManifoldSurface::fitPlaneByPCA({{0, 0, 0}, {1, 0, 0}}, *plane, eigen, nullptr));
    // A box of points 4 x 2 x 0.2: flatness (0.2 / 2)^2 by the scatter.
    std::vector<Point3> points;
    for (double x : {-2.0, 2.0})
        for (double y : {-1.0, 1.0})
            for (double z : {-0.1, 0.1}) points.emplace_back(x + 1, y + 2, z + 3);
    SandBox scratch;
    ASSERT_TRUE(PointCloudManifoldSurface::fitPlaneByPCA(points, *plane, eigen, &scratch));
    EXPECT_EQ(scratch.lentCount(), 0u);
    EXPECT_NEAR(eigen[0], 8 * 0.01, 1e-12);
    EXPECT_NEAR(eigen[1], 8 * 1.0, 1e-12);
    EXPECT_NEAR(eigen[2], 8 * 4.0, 1e-12);
    EXPECT_NEAR(std::abs(plane->getNormal()[2]), 1.0, 1e-12);
    EXPECT_NEAR(plane->getOrigin().distance(Point3(1, 2, 3)), 0.0, 1e-12);
    Point3 u, v;
    ASSERT_TRUE(plane->getAxes(u, v));
    EXPECT_NEAR(std::abs(u[0]), 1.0, 1e-12);
}

// --- covering -----------------------------------------------------------------

TEST(ManifoldSurfaceCovering, ThinWallSplitsIntoOneSpherePerSheet) {
    struct Case {
        int n1, n2;
        int spheres;
    };
    // Sheets of 25 and 25 vertices, and of 25 and 9 (too few, dropped).
    for (const Case c : {Case{4, 4, 2}, Case{4, 2, 1}}) {
        const MeshData data = thinWall(c.n1, c.n2, 0.05);
        MeshPtr mesh = data.build();
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        const auto all = static_cast<std::int32_t>(data.points.size());
        surface.addSphere(sphereOf({0.5, 0.5, 0.025}, 1.0, range(0, all)));
        ASSERT_TRUE(surface.clusterSpheres());
        ASSERT_EQ(static_cast<int>(surface.spheres().size()), c.spheres) << c.n2;
        const std::int32_t bottom = sheetCount(data, c.n1);
        int sheetsSeen = 0;
        for (const auto& entry : surface.spheres()) {
            const ManifoldSphere& s = *entry.second;
            const bool onBottom = *s.m_vtxset.begin() < bottom;
            for (std::int32_t v : s.m_vtxset) EXPECT_EQ(v < bottom, onBottom);
            EXPECT_EQ(static_cast<std::int32_t>(s.m_vtxset.size()), onBottom ? bottom : all - bottom);
            sheetsSeen |= onBottom ? 1 : 2;
        }
        EXPECT_EQ(sheetsSeen, c.spheres == 2 ? 3 : 1);
    }
}

TEST(ManifoldSurfaceCovering, WholeCoveringKeepsTheSheetsOfAThinWallApart) {
    const MeshData data = thinWall(20, 20, 0.02);
    MeshPtr mesh = data.build();
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    ASSERT_TRUE(surface.setLeafSize(40));
    ASSERT_TRUE(surface.createSphereCovering());
    ASSERT_FALSE(surface.spheres().empty());
    const std::int32_t bottom = sheetCount(data, 20);
    std::vector<bool> covered(data.points.size(), false);
    for (const auto& entry : surface.spheres()) {
        const ManifoldSphere& s = *entry.second;
        ASSERT_FALSE(s.m_vtxset.empty());
        const bool onBottom = *s.m_vtxset.begin() < bottom;
        for (std::int32_t v : s.m_vtxset) {
            EXPECT_EQ(v < bottom, onBottom) << "sphere " << s.m_id;
            covered[static_cast<std::size_t>(v)] = true;
        }
        EXPECT_TRUE(s.m_plane);
        EXPECT_NEAR(std::abs(s.m_normal[2]), 1.0, 1e-9);
        EXPECT_TRUE(s.m_valid);  // flat sheets
        for (std::int32_t id : s.m_neighbors) {
            const ManifoldSphere* n = surface.findSphere(id);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(*n->m_vtxset.begin() < bottom, onBottom);
            EXPECT_EQ(n->m_neighbors.count(s.m_id), 1u);
        }
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
}

TEST(ManifoldSurfaceCovering, SphereMeshIsCoveredByLinkedSpheres) {
    MeshPtr mesh = surftest::icoSphere(10.0, 4).build();
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    ASSERT_TRUE(surface.setLeafSize(60));
    ASSERT_TRUE(surface.createSphereCovering());
    ASSERT_GT(surface.spheres().size(), 10u);
    std::size_t covered = 0;
    std::vector<bool> seen(surface.points().size(), false);
    for (const auto& entry : surface.spheres()) {
        const ManifoldSphere& s = *entry.second;
        EXPECT_GE(s.m_vtxset.size(), 10u);
        EXPECT_FALSE(s.m_neighbors.empty());
        for (std::int32_t v : s.m_vtxset) {
            // One-sided: every vertex faces along the sphere's normal.
            EXPECT_GE(surface.normals()[static_cast<std::size_t>(v)].dot(s.m_normal), 0.0);
            if (!seen[static_cast<std::size_t>(v)]) ++covered;
            seen[static_cast<std::size_t>(v)] = true;
        }
    }
    EXPECT_GT(covered, surface.points().size() * 9 / 10);
}

TEST(ManifoldSurfaceCovering, EmptyMeshGivesAnEmptyCovering) {
    MeshData empty;
    MeshPtr mesh = empty.build();
    ASSERT_TRUE(mesh);
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    EXPECT_TRUE(surface.createSphereCovering());
    EXPECT_TRUE(surface.spheres().empty());
    EXPECT_TRUE(surface.computeDeformations());
    EXPECT_TRUE(surface.smoothTargetCloud());
}

TEST(ManifoldSurfaceCovering, IncreaseSpheresFillsOnlyNearGaps) {
    // A 20 x 20 grid of unit cells; two spheres over its left and right halves.
    MeshPtr mesh = surftest::grid(20, 0.0, 0.0, 1.0, 1.0).build();
    struct Case {
        double leftX, rightX, radius;
        std::size_t added;
    };
    // Centres 10 apart: radii 5 meet (one sphere between); radii 4.5 with
    // 10 > 1.1 x 9 stay apart.
    for (const Case c : {Case{5, 15, 5.0, 1}, Case{5, 15, 4.5, 0}}) {
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        std::vector<std::int32_t> left, right;
        for (std::int32_t v = 0; v < 441; ++v) (surface.points()[static_cast<std::size_t>(v)][0] < 10 ? left : right).push_back(v);
        surface.addSphere(sphereOf({c.leftX, 10, 0}, c.radius, left));
        surface.addSphere(sphereOf({c.rightX, 10, 0}, c.radius, right));
        ASSERT_TRUE(surface.increaseSpheres());
        ASSERT_EQ(surface.spheres().size(), 2 + c.added);
        if (c.added == 0) continue;
        const ManifoldSphere& mid = *surface.spheres().rbegin()->second;
        EXPECT_NEAR(mid.m_center.distance(Point3(10, 10, 0)), 0.0, 1e-12);
        EXPECT_DOUBLE_EQ(mid.m_radius, c.radius);
        for (std::int32_t v : mid.m_vtxset)
            EXPECT_LT(surface.points()[static_cast<std::size_t>(v)].distance(mid.m_center), c.radius);
    }
}

// --- refinement -----------------------------------------------------------------

TEST(ManifoldSurfaceRefine, CheckSphereLimits) {
    // A bowl z = k (x^2 + y^2) over an 8 x 8 grid of cell 0.25 (81 vertices).
    struct Case {
        double curvature;
        int vertices;  // taken from the start of the grid
        bool accepted;
    };
    for (const Case c : {Case{0.0, 81, true}, Case{3.0, 19, true}, Case{3.0, 81, false}, Case{0.02, 40, true}}) {
        MeshPtr mesh =
            surftest::grid(8, -1.0, -1.0, 0.25, 0.25, [&](double x, double y) { return c.curvature * (x * x + y * y); })
                .build();
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        const std::int32_t id = surface.addSphere(sphereOf({0, 0, 0}, 1.5, range(0, c.vertices)));
        surface.createPlanes();
        ManifoldSphere* s = surface.findSphere(id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(surface.checkSphere(*s), c.accepted) << c.curvature << " " << c.vertices;
    }
}

TEST(ManifoldSurfaceRefine, DivideSphereIntoQuadrants) {
    MeshPtr mesh = surftest::grid(16, 0.0, 0.0, 1.0, 1.0).build();  // 289 vertices
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    ManifoldSphere whole({8, 8, 0}, 12.0);
    for (std::int32_t v = 0; v < 289; ++v) whole.m_vtxset.insert(v);
    PointCloudManifoldSurface::SphereList children;
    EXPECT_FALSE(surface.divideSphere(whole, children));  // no plane yet
    whole.m_plane = planeAt({8, 8, 0}, {0, 0, 1}, {1, 0, 0});
    ASSERT_TRUE(surface.divideSphere(whole, children));
    // Midlines at 8: quadrants of 8 x 8, 8 x 9, 9 x 8 and 9 x 9 vertices,
    // each above 49 and therefore split into (single) regions.
    ASSERT_EQ(children.size(), 4u);
    std::size_t total = 0;
    for (const auto& child : children) total += child->m_vtxset.size();
    EXPECT_EQ(total, 289u);

    // All vertices at one (u, v): everything in the last quadrant.
    ManifoldSphere point({0, 0, 0}, 1.0);
    // Vertices on the line x = 0 along the normal y.
    point.m_plane = planeAt({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    for (std::int32_t v : {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170}) point.m_vtxset.insert(v);
    PointCloudManifoldSurface::SphereList lines;
    ASSERT_TRUE(surface.divideSphere(point, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_vtxset.size(), 11u);
}

TEST(ManifoldSurfaceRefine, RelateSpheresOnlyOnOneSheet) {
    struct Case {
        const char* name;
        bool otherSheet;  // B on the opposite sheet of a thin wall
        double gapCentre; // distance between the centres along x
        bool related;
    };
    for (const Case c : {Case{"overlap on one sheet", false, 0.4, true}, Case{"opposite sheets", true, 0.4, false},
                         Case{"touching", false, 0.8, false}}) {
        const MeshData data = thinWall(10, 10, 0.05);
        MeshPtr mesh = data.build();
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        const std::int32_t all = static_cast<std::int32_t>(data.points.size()), bottom = 121;
        const Point3 ca(0.3, 0.5, 0.0), cb(0.3 + c.gapCentre, 0.5, c.otherSheet ? 0.05 : 0.0);
        std::vector<std::int32_t> ia, ib;
        for (std::int32_t v = 0; v < all; ++v) {
            const Point3& p = surface.points()[static_cast<std::size_t>(v)];
            // Touching spheres share the vertex on their common border.
            if (v < bottom && p.distance(ca) <= 0.4 + 1e-9) ia.push_back(v);
            if ((v < bottom) != c.otherSheet && p.distance(cb) <= 0.4 + 1e-9) ib.push_back(v);
        }
        auto a = sphereOf(ca, 0.4, ia), b = sphereOf(cb, 0.4, ib);
        a->m_normal = Point3(0, 0, 1);
        b->m_normal = Point3(0, 0, c.otherSheet ? -1 : 1);
        const std::int32_t idA = surface.addSphere(std::move(a)), idB = surface.addSphere(std::move(b));
        ManifoldSphere& sa = *surface.findSphere(idA);
        ManifoldSphere& sb = *surface.findSphere(idB);
        const std::size_t before = sa.m_vtxset.size();
        EXPECT_EQ(surface.relateSpheres(sa, sb), c.related) << c.name;
        EXPECT_EQ(sa.m_neighbors.count(idB), c.related ? 1u : 0u);
        EXPECT_EQ(sb.m_neighbors.count(idA), c.related ? 1u : 0u);
        if (!c.related && !c.otherSheet) {
            // A gives up what B holds.
            for (std::int32_t v : sb.m_vtxset) EXPECT_EQ(sa.m_vtxset.count(v), 0u);
            EXPECT_LT(sa.m_vtxset.size(), before);
        }
        if (c.otherSheet) {
            EXPECT_EQ(sa.m_vtxset.size(), before);
        }
    }
}

TEST(ManifoldSurfaceRefine, ValidityFromFlatnessAndNeighbours) {
    MeshPtr mesh = surftest::grid(4, 0.0, 0.0, 1.0, 1.0).build();
    struct Case {
        double flatness;
        std::vector<double> neighbours;
        bool valid;
    };
    const std::vector<Case> cases{{0.25, {}, false},          {0.01, {}, true},          {0.1, {}, false},
                                  {0.1, {0.1, 0.3}, true},    {0.1, {0.05}, true},       {0.1, {0.03}, false},
                                  {0.1, {0.03, 0.05}, true}};
    for (const Case& c : cases) {
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        auto main = sphereOf({0, 0, 0}, 1.0, {});
        main->m_plane = planeAt({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
        main->m_flatness = c.flatness;
        main->m_valid = !c.valid;
        const std::int32_t id = surface.addSphere(std::move(main));
        for (double f : c.neighbours) {
            auto n = sphereOf({1, 0, 0}, 1.0, {});
            n->m_flatness = f;
            surface.findSphere(id)->m_neighbors.insert(surface.addSphere(std::move(n)));
        }
        surface.findSphere(id)->m_neighbors.insert(999);  // released long ago
        ASSERT_TRUE(surface.updateValidity());
        EXPECT_EQ(surface.findSphere(id)->m_valid, c.valid) << c.flatness << " / " << c.neighbours.size();
    }
}

// --- deformation and smoothing ----------------------------------------------------

TEST(ManifoldSurfaceSmooth, EnergyWeightAndShapeParameter) {
    EXPECT_EQ(PointCloudManifoldSurface::weightE3For(10.0, 0), 0.0);
    EXPECT_NEAR(PointCloudManifoldSurface::weightE3For(10.0, 4), 6.4e-4 * 314.0 * 314.0 * 314.0, 1e-6);
    EXPECT_NEAR(PointCloudManifoldSurface::weightE3For(10.0, 4), 19814.0, 0.5);
    EXPECT_EQ(PointCloudManifoldSurface::weightE3For(100.0, 4), 1e7);
    EXPECT_EQ(PointCloudManifoldSurface::weightE3For(10.0, 7), 0.0);
    EXPECT_DOUBLE_EQ(PointCloudManifoldSurface::shapeParameterFor(2.0), 0.5);
    EXPECT_DOUBLE_EQ(PointCloudManifoldSurface::shapeParameterFor(1000.0), 0.01);
}

TEST(ManifoldSurfaceSmooth, RedAndYellowLimits) {
    struct Case {
        double length;  // in units of the local size t = 2
        double kept;    // factor left of the move
        int colour;
    };
    for (const Case c : {Case{0.1, 1.0, 0}, Case{0.2, 1.0, 0}, Case{0.3, 0.5, 1}, Case{0.4, 0.0, 1},
                         Case{0.5, 0.0, 2}, Case{3.0, 0.0, 2}}) {
        Point3 move(0, 0.6 * 2.0 * c.length, 0.8 * 2.0 * c.length);
        const Point3 original = move;
        EXPECT_EQ(PointCloudManifoldSurface::limitMove(move, 2.0), c.colour) << c.length;
        EXPECT_NEAR(move.distance(original * c.kept), 0.0, 1e-12) << c.length;
    }
    Point3 any(1, 0, 0);
    EXPECT_EQ(PointCloudManifoldSurface::limitMove(any, 0.0), 2);  // no extent: never moved
}

TEST(ManifoldSurfaceSmooth, DangerTestOfAField) {
    MeshPtr mesh = surftest::grid(4, -1.0, -1.0, 0.5, 0.5).build();
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    ManifoldSphere s({0, 0, 0}, 2.0);
    for (std::int32_t v = 0; v < 25; ++v) s.m_vtxset.insert(v);
    const auto plane = planeAt({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    struct Case {
        Point3 shift;
        bool dangerous;
    };
    // r = 2: along the normal up to 0.8; sideways up to 0.4.
    for (const Case c : {Case{{0, 0, 0.7}, false}, Case{{0, 0, 0.9}, true}, Case{{0.3, 0, 0.1}, false},
                         Case{{0.6, 0, 0.1}, true}, Case{{0.5, 0, 0.5}, false}})
        EXPECT_EQ(surface.isDangerous(s, *plane, ShiftField(c.shift)), c.dangerous)
            << c.shift[0] << "," << c.shift[2];
}

TEST(ManifoldSurfaceSmooth, ComputeDeformationsGivesValidSpheresAField) {
    MeshPtr mesh = surftest::grid(4, 0.0, 0.0, 1.0, 1.0).build();
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    const std::int32_t id = surface.addSphere(sphereOf({2, 2, 0}, 3.0, range(0, 25)));
    EXPECT_TRUE(surface.computeDeformations());  // no valid sphere: nothing to do
    EXPECT_FALSE(surface.findSphere(id)->m_volFunc);

    surface.findSphere(id)->m_valid = true;
    ASSERT_TRUE(surface.computeDeformations());
    const ManifoldSphere& s = *surface.findSphere(id);
    ASSERT_TRUE(s.m_volFunc);
    EXPECT_TRUE(s.m_valid);
    // A flat patch is its own surface: the field leaves the plane's points.
    for (const Point3& p : {Point3(1, 1, 0), Point3(2, 3, 0), Point3(3.5, 0.5, 0)}) {
        Point3 image;
        ASSERT_TRUE(s.m_volFunc->evalPoint(p, image));
        EXPECT_LT(image.distance(p), 1e-6);
    }

    // A valid sphere without vertices gives the generator nothing to fit: a
    // reported failure, and the sphere gets no field.
    const std::int32_t empty = surface.addSphere(sphereOf({2, 2, 0}, 3.0, {}));
    surface.findSphere(empty)->m_valid = true;
    EXPECT_FALSE(surface.computeDeformations());
    EXPECT_FALSE(surface.findSphere(empty)->m_volFunc);
    EXPECT_TRUE(surface.findSphere(id)->m_volFunc);
}

TEST(ManifoldSurfaceSmooth, SpikeMakesTheSphereDangerous) {
    // An 8 x 8 grid (cell 1) under one sphere of radius 6; the middle vertex
    // lifted by h. The fitted surface cannot follow a tall spike: its move
    // back exceeds 0.4 r = 2.4.
    struct Case {
        double h;
        bool valid;
    };
    for (const Case c : {Case{0.0, true}, Case{3.0, true}, Case{5.0, false}, Case{10.0, false}}) {
        MeshData data = surftest::grid(8, 0.0, 0.0, 1.0, 1.0);
        data.points[40][2] = c.h;
        MeshPtr mesh = data.build();
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        auto s = sphereOf({4, 4, 0}, 6.0, range(0, 81));
        s->m_plane = planeAt({4, 4, 0}, {0, 0, 1}, {1, 0, 0});
        s->m_valid = true;
        const std::int32_t id = surface.addSphere(std::move(s));
        EXPECT_TRUE(surface.computeDeformations()) << c.h;
        EXPECT_EQ(surface.findSphere(id)->m_valid, c.valid) << c.h;
        // A dangerous sphere keeps its field.
        EXPECT_TRUE(surface.findSphere(id)->m_volFunc) << c.h;
        // ... but proposes nothing: the spike then stays where it is.
        ASSERT_TRUE(surface.smoothTargetCloud());
        Point3 top;
        mesh->getPointCloudI()->getPoint(40, top);
        if (!c.valid) {
            EXPECT_EQ(top[2], c.h);
        } else if (c.h > 0.0) {
            EXPECT_LT(top[2], c.h);  // a valid field pulls the spike down
        }
    }
}

TEST(ManifoldSurfaceSmooth, NoisySphereGetsSmoother) {
    // Radial noise of up to 0.3 mean edges on a unit ico-sphere; the clean
    // surface is the unit sphere. The strongest setting flattens each patch
    // towards its plane and is left out.
    for (unsigned strength : {0u, 1u, 2u}) {
        SCOPED_TRACE(strength);
        MeshPtr mesh = smoothtest::sphere(4);
        smoothtest::addNoise(*mesh, 0.3, 7);
        const double before = smoothtest::rmsToSphere(*mesh, 1.0);
        PointCloudManifoldSurface surface;
        ASSERT_TRUE(surface.setStrength(strength));
        ASSERT_TRUE(surface.setTargetPolygon(*mesh));
        ASSERT_TRUE(surface.createSphereCovering());
        ASSERT_TRUE(surface.computeDeformations());
        int fields = 0;
        for (const auto& entry : surface.spheres()) fields += entry.second->m_volFunc ? 1 : 0;
        EXPECT_GT(fields, 100);
        ASSERT_TRUE(surface.smoothTargetCloud());
        const double after = smoothtest::rmsToSphere(*mesh, 1.0);
        EXPECT_LT(after, 0.5 * before) << before << " -> " << after;
    }
}

TEST(ManifoldSurfaceSmooth, MovesStayWithinTheRedAndYellowLimits) {
    // Heavy noise (a full mean edge) makes many proposals long. A kept move is
    // at most 0.2 t and a damped one 5 (0.4 - R) R t < 0.2 t, with t at most
    // the radius of a sphere holding the vertex.
    MeshPtr mesh = smoothtest::sphere(3);
    smoothtest::addNoise(*mesh, 1.0, 7);
    const std::vector<Point3> before = smoothtest::positions(*mesh);
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.setStrength(1));
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    ASSERT_TRUE(surface.createSphereCovering());
    ASSERT_TRUE(surface.computeDeformations());
    ASSERT_TRUE(surface.smoothTargetCloud());
    const std::vector<Point3> after = smoothtest::positions(*mesh);
    std::vector<double> largest(before.size(), 0.0);
    for (const auto& entry : surface.spheres())
        for (std::int32_t v : entry.second->m_vtxset)
            largest[static_cast<std::size_t>(v)] = std::max(largest[static_cast<std::size_t>(v)], entry.second->m_radius);
    int moved = 0;
    for (std::size_t v = 0; v < before.size(); ++v) {
        const double move = before[v].distance(after[v]);
        if (move == 0.0) continue;
        ++moved;
        // Only covered vertices move.
        ASSERT_GT(largest[v], 0.0) << v;
        EXPECT_LE(move, 0.2 * largest[v] * (1 + 1e-12)) << v;
    }
    EXPECT_GT(moved, 100);
}

// A flat 4 x 4 grid (cell 1) under one sphere of radius 4 centred on its
// middle vertex 12 with a field that shifts by (0, 0, h).
struct SmoothFixture {
    MeshPtr mesh = surftest::grid(4, 0.0, 0.0, 1.0, 1.0).build();
    PointCloudManifoldSurface surface;
    std::int32_t id = -1;

    explicit SmoothFixture(double h, bool valid = true) {
        EXPECT_TRUE(surface.setTargetPolygon(*mesh));
        auto s = sphereOf({2, 2, 0}, 4.0, range(0, 25));
        s->m_plane = planeAt({2, 2, 0}, {0, 0, 1}, {1, 0, 0});
        s->m_volFunc = std::make_unique<ShiftField>(Point3(0, 0, h));
        s->m_valid = valid;
        id = surface.addSphere(std::move(s));
    }
    double z(std::int32_t v) const {
        Point3 p;
        mesh->getPointCloudI()->getPoint(v, p);
        return p[2];
    }
};

TEST(ManifoldSurfaceSmooth, CentreVertexTakesTheLimitedProposal) {
    struct Case {
        double h;         // proposal at the centre (t = 4)
        double expected;  // move of the centre vertex
    };
    for (const Case c : {Case{0.4, 0.4}, Case{0.8, 0.8}, Case{1.2, 1.2 * 5 * (0.4 - 0.3)}, Case{2.0, 0.0}}) {
        SmoothFixture f(c.h);
        ASSERT_TRUE(f.surface.smoothTargetCloud());
        EXPECT_NEAR(f.z(12), c.expected, 1e-12) << c.h;
        // A corner weighs less, but a blend of one sphere is still its proposal.
        EXPECT_NEAR(f.z(0), c.expected, 1e-12);
        // Positions read at binding: the surface's snapshot is unchanged.
        EXPECT_EQ(f.surface.points()[12][2], 0.0);
    }
}

TEST(ManifoldSurfaceSmooth, BlendWithNeighboursAndRegionFade) {
    // An invalid neighbour covering the centre pulls its move towards zero.
    {
        SmoothFixture f(0.4);
        auto n = sphereOf({2, 2, 0}, 4.0, {});
        n->m_plane = planeAt({2, 2, 0}, {0, 0, 1}, {1, 0, 0});
        const std::int32_t nid = f.surface.addSphere(std::move(n));
        f.surface.findSphere(f.id)->m_neighbors.insert(nid);
        f.surface.findSphere(f.id)->m_neighbors.insert(12345);  // released: skipped
        ASSERT_TRUE(f.surface.smoothTargetCloud());
        EXPECT_NEAR(f.z(12), 0.2, 1e-12);
    }
    // A vertex on the sphere's border with no containing neighbour stays.
    {
        SmoothFixture f(0.4);
        f.surface.findSphere(f.id)->m_radius = 2.0;  // vertex 0 at distance 2.83: outside
        ASSERT_TRUE(f.surface.smoothTargetCloud());
        EXPECT_EQ(f.z(0), 0.0);
        EXPECT_NEAR(f.z(12), 0.4, 1e-12);
    }
    // Region points: none moves at a region point; fades within 5 mean edges.
    {
        SmoothFixture f(0.4);
        f.surface.setRegionPoints({{2, 2, 0}});
        f.surface.useRegionPoints(true);
        const double mean = f.surface.meanEdgeLength();
        ASSERT_GT(mean, 0.0);
        ASSERT_TRUE(f.surface.smoothTargetCloud());
        EXPECT_EQ(f.z(12), 0.0);
        const double d = 1.0, x = d / (5 * mean);
        EXPECT_NEAR(f.z(13), 0.4 * (3 * x * x - 2 * x * x * x), 1e-12);
    }
    // A neighbour without a plane is a reported failure; the rest still moves.
    {
        SmoothFixture f(0.4);
        const std::int32_t nid = f.surface.addSphere(sphereOf({2, 2, 0}, 4.0, {}));
        f.surface.findSphere(f.id)->m_neighbors.insert(nid);
        EXPECT_FALSE(f.surface.smoothTargetCloud());
        EXPECT_NEAR(f.z(12), 0.4, 1e-12);
    }
}

TEST(ManifoldSurfaceSmooth, NonFiniteProposalLeavesTheVertex) {
    SmoothFixture f(std::nan(""));
    EXPECT_TRUE(f.surface.smoothTargetCloud());
    EXPECT_EQ(f.z(12), 0.0);
}

TEST(ManifoldSurfaceDump, WritesTheSphereListToTheTemporaryFolder) {
    PointCloudManifoldSurface surface;
    ASSERT_TRUE(surface.dumpSpheres());
    auto readAll = [] {
        std::ifstream in(PointCloudManifoldSurface::dumpPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(readAll(), "0\n");

    MeshPtr mesh = surftest::grid(4, 0.0, 0.0, 1.0, 1.0).build();
    ASSERT_TRUE(surface.setTargetPolygon(*mesh));
    auto s = sphereOf({1.5, 2, 0.25}, 3.0, range(0, 12));
    s->m_flatness = 0.125;
    s->m_valid = true;
    surface.addSphere(std::move(s));
    ASSERT_TRUE(surface.dumpSpheres());
    EXPECT_EQ(readAll(), "1\n1.5,2,0.25,3,12,0.125,1,0\n");
    std::filesystem::remove(PointCloudManifoldSurface::dumpPath());
}

} // namespace
