// The rotation and inverse-Laplace UV mapper.
#include "UVMapperTestMeshes.h"

#include "uv/PolyGDUVMapper.h"
#include "uv/UVLayoutSupport.h"

#include <facetta/PolyGDUVMapperI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

using namespace FacettaUVMapperTest;

namespace {

using MapperPtr = std::unique_ptr<Facetta::PolyGDUVMapperI>;
using ResultPtr = std::unique_ptr<Facetta::ResultUVMappingI>;

std::unique_ptr<Vectora::GeoPlaneI> makePlane(Point3 origin, Point3 normal, Point3 u) {
    return Vectora::GeometricFactory::createGeoPlane(origin.data(), normal.data(), u.data());
}

struct Mapped {
    ResultPtr result;
    std::vector<Point2> uv;
    std::vector<std::int32_t> ids;
    Facetta::IdMap map;
    int solves = 0;
    // UV point of a source vertex id.
    Point2 at(std::int32_t source) const { return uv[static_cast<std::size_t>(map.at(source))]; }
};

Mapped run(Facetta::PolyHedronI& mesh, const Vectora::GeoPlaneI* plane, int iterations = 30, double tolerance = 0.01,
           const Facetta::SubPolyS* region = nullptr) {
    MapperPtr mapper(Facetta::PolyGDUVMapperI::createGDUVMapper());
    EXPECT_TRUE(mapper);
    if (region) {
        mapper->setPolyHedron(*region);
    } else {
        mapper->setPolyHedron(mesh);
    }
    if (plane) {
        EXPECT_TRUE(mapper->setPlane(*plane));
    }
    EXPECT_TRUE(mapper->setMaxIteration(iterations));
    EXPECT_TRUE(mapper->setTolerance(tolerance));
    Mapped m;
    m.result.reset(mapper->execute());
    EXPECT_TRUE(m.result);
    m.result->getUVPoints(m.uv);
    m.result->getVertexIds(m.ids);
    m.result->getVertexMap(m.map);
    m.solves = static_cast<Facetta::PolyGDUVMapper*>(mapper.get())->lastSolveCount();
    return m;
}

TEST(GDUVMapper, FlatRectangleIsNormalisedWithoutIterating) {
    MeshPtr mesh = toMesh(grid(4, 2, 2.0, 1.0));
    const auto plane = makePlane({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    Mapped m = run(*mesh, plane.get());
    ASSERT_EQ(m.result->getStatus(), 0);
    EXPECT_EQ(m.solves, 0);
    EXPECT_DOUBLE_EQ(m.result->getScale(), 0.5);
    double lo, hi;
    m.result->getURange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 1.0);
    m.result->getVRange(lo, hi);
    EXPECT_DOUBLE_EQ(hi, 0.5);
    ASSERT_EQ(m.uv.size(), 15u);
    for (std::int32_t v = 0; v < 15; ++v) {
        const Point3 p(mesh->getPointerOfPoint(v));
        EXPECT_NEAR(m.at(v)[0], p[0] / 2.0, 1e-12);
        EXPECT_NEAR(m.at(v)[1], p[1] / 2.0, 1e-12);
        EXPECT_EQ(m.ids[static_cast<std::size_t>(m.map.at(v))], v);
    }
    std::unique_ptr<Vectora::GeometricI> used;
    EXPECT_TRUE(m.result->takeSurface(used));
}

TEST(GDUVMapper, PlaneFacingAwayIsHandedBackReversed) {
    MeshPtr mesh = toMesh(grid(2, 2, 1.0, 1.0));
    const auto plane = makePlane({0, 0, 0}, {0, 0, -1}, {1, 0, 0});
    Mapped m = run(*mesh, plane.get());
    ASSERT_EQ(m.result->getStatus(), 0);
    std::unique_ptr<Vectora::GeometricI> used;
    ASSERT_TRUE(m.result->takeSurface(used));
    auto* back = dynamic_cast<Vectora::GeoPlaneI*>(used.get());
    ASSERT_TRUE(back);
    Point3 u, v;
    ASSERT_TRUE(back->getAxes(u, v));
    EXPECT_NEAR(back->getNormal()[2], 1.0, 1e-12);
    EXPECT_NEAR(u[0], -1.0, 1e-12);
    // u runs along -x: the vertex at x = 0 gets u = 1.
    EXPECT_NEAR(m.at(0)[0], 1.0, 1e-12);
    Point3 keptU, keptV;
    ASSERT_TRUE(plane->getAxes(keptU, keptV));
    EXPECT_NEAR(keptU[0], 1.0, 1e-12);
}

TEST(GDUVMapper, SettersRefuseNonPositiveValues) {
    MapperPtr mapper(Facetta::PolyGDUVMapperI::createGDUVMapper());
    EXPECT_FALSE(mapper->setTolerance(0.0));
    EXPECT_FALSE(mapper->setTolerance(-1.0));
    EXPECT_FALSE(mapper->setMaxIteration(0));
    EXPECT_TRUE(mapper->setMaxIteration(3));
    auto noAxes = Vectora::GeometricFactory::createGeoPlane(3);
    EXPECT_FALSE(mapper->setPlane(*noAxes));
}

TEST(GDUVMapper, BadTargetsGiveStatuses) {
    MapperPtr mapper(Facetta::PolyGDUVMapperI::createGDUVMapper());
    ResultPtr none(mapper->execute());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getStatus(), -10); // no target
    MeshPtr mesh = toMesh(grid(2, 1, 1.0, 1.0));
    Facetta::SubPolyS empty;
    empty.mMasterSP = mesh.get();
    mapper->setPolyHedron(empty);
    ResultPtr r(mapper->execute());
    EXPECT_LT(r->getStatus(), 0);
    EXPECT_DOUBLE_EQ(r->getScale(), 1.0);
    std::unique_ptr<Vectora::GeometricI> plane;
    EXPECT_FALSE(r->takeSurface(plane));
}

// The Laplacian pins no vertex. The solve keeps each part's mean in the plane
// and puts the mean height on the plane, so the flatness stop is reachable:
// the cap flattens well before the limit, also with a plane far off the mesh
// and with two separate parts (each with its own null space).
TEST(GDUVMapper, CapFlattensAndStopsBeforeTheLimit) {
    TriMesh cap = bumpyCap(8, 24);
    TriMesh two = cap;
    for (const Point3& p : cap.points) two.points.push_back(p + Point3(3.0, 0.0, 0.0));
    const auto offset = static_cast<std::int32_t>(cap.points.size());
    for (auto f : cap.faces) two.faces.push_back({f[0] + offset, f[1] + offset, f[2] + offset});
    const auto farPlane = makePlane({0, 0, 5.0}, {0, 0, 1}, {1, 0, 0});
    struct Case {
        const char* name;
        const TriMesh* mesh;
        const Vectora::GeoPlaneI* plane;
    } cases[] = {{"fitted plane", &cap, nullptr}, {"plane far above", &cap, farPlane.get()},
                 {"two parts", &two, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = toMesh(*c.mesh);
        Mapped m = run(*mesh, c.plane, 200, 0.1);
        ASSERT_EQ(m.result->getStatus(), 0);
        EXPECT_GT(m.solves, 0);
        EXPECT_LT(m.solves, 200);
        EXPECT_EQ(flippedFaces(c.mesh->faces, [&](std::int32_t v) { return m.at(v); }), 0);
        for (const Point2& p : m.uv) {
            EXPECT_GE(p[0], -1e-12);
            EXPECT_LE(p[0], 1.0 + 1e-12);
        }
    }
}

TEST(GDUVMapper, IterationLimitOfOneSolvesOnce) {
    MeshPtr mesh = toMesh(bumpyCap(4, 12));
    Mapped m = run(*mesh, nullptr, 1);
    EXPECT_EQ(m.result->getStatus(), 0);
    EXPECT_EQ(m.solves, 1);
}

TEST(UVLayoutNormalize, ZeroExtentKeepsScaleOne) {
    struct Case {
        std::vector<Point2> in;
        double scale;
        Point2 last;
    } cases[] = {{{{3, 4}, {3, 4}}, 1.0, {0, 0}},
                 {{{3, 4}, {3, 6}}, 0.5, {0, 1}},
                 {{{0, 0}, {4, 2}}, 0.25, {1, 0.5}},
                 {{}, 1.0, {0, 0}}};
    for (Case& c : cases) {
        Facetta::UVLayout::Extent e;
        EXPECT_DOUBLE_EQ(Facetta::UVLayout::normalize(c.in, e), c.scale);
        if (!c.in.empty()) {
            EXPECT_DOUBLE_EQ(c.in.back()[0], c.last[0]);
            EXPECT_DOUBLE_EQ(c.in.back()[1], c.last[1]);
        }
    }
}

TEST(UVLayoutWorkers, SerialAtOrBelowHundredAndNeverZero) {
    EXPECT_EQ(Facetta::UVLayout::workersFor(100, 8), 0u);
    EXPECT_EQ(Facetta::UVLayout::workersFor(101, 8), 8u);
    EXPECT_EQ(Facetta::UVLayout::workersFor(101, 0), 1u);
    std::vector<std::pair<std::size_t, std::size_t>> ranges(4);
    Facetta::UVLayout::forRanges(101, 4, [&](unsigned t, std::size_t b, std::size_t e) { ranges[t] = {b, e}; });
    EXPECT_EQ(ranges[0], std::make_pair(std::size_t(0), std::size_t(25)));
    EXPECT_EQ(ranges[3], std::make_pair(std::size_t(75), std::size_t(101)));
}

} // namespace
