// The projection UV mapper.
#include "UVMapperTestMeshes.h"

#include "uv/UVLayoutSupport.h"

#include <facetta/PolyProjectionUVMapperI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <set>

using namespace FacettaUVMapperTest;

namespace {

using MapperPtr = std::unique_ptr<Facetta::PolyProjectionUVMapperI>;
using ResultPtr = std::unique_ptr<Facetta::ResultUVMappingI>;

struct Case {
    const char* name;
    bool withAxes;
    int normalize;
    double scale;
    double uMax, vMax;  // upper ends of the ranges
};

TEST(ProjectionUVMapper, RectangleWithAndWithoutNormalisation) {
    MeshPtr mesh = toMesh(grid(4, 2, 2.0, 1.0));
    const Case cases[] = {{"axes, normalised", true, 1, 0.5, 1.0, 0.5},
                          {"axes, plain", true, 0, 1.0, 2.0, 1.0},
                          {"axes from the normal", false, 1, 0.5, 1.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapperPtr mapper(Facetta::PolyProjectionUVMapperI::createProjectionUVMapper());
        ASSERT_TRUE(mapper);
        const Point3 o(0, 0, 0), n(0, 0, 1), u(1, 0, 0);
        auto plane = c.withAxes ? Vectora::GeometricFactory::createGeoPlane(o.data(), n.data(), u.data())
                                : Vectora::GeometricFactory::createGeoPlane(3, o, n);
        ASSERT_TRUE(mapper->setPlane(*plane));
        mapper->setNormalization(c.normalize);
        mapper->setPolyHedron(allFaces(*mesh));
        ResultPtr r(mapper->execute());
        ASSERT_EQ(r->getStatus(), 0);
        std::vector<Point2> uv;
        std::vector<std::int32_t> ids;
        r->getUVPoints(uv);
        r->getVertexIds(ids);
        ASSERT_EQ(uv.size(), 15u);
        ASSERT_EQ(std::set<std::int32_t>(ids.begin(), ids.end()).size(), 15u);
        EXPECT_DOUBLE_EQ(r->getScale(), c.scale);
        double lo, hi;
        r->getURange(lo, hi);
        if (c.withAxes) {
            EXPECT_NEAR(hi, c.uMax, 1e-12);
            r->getVRange(lo, hi);
            EXPECT_NEAR(hi, c.vMax, 1e-12);
        }
        // Distances in the plane are kept up to the scale.
        for (std::size_t k = 1; k < ids.size(); ++k) {
            const Point3 a(mesh->getPointerOfPoint(ids[0])), b(mesh->getPointerOfPoint(ids[k]));
            EXPECT_NEAR((uv[k] - uv[0]).length(), c.scale * (b - a).length(), 1e-12);
        }
        Facetta::IdMap map;
        r->getVertexMap(map);
        EXPECT_TRUE(map.empty());
        std::unique_ptr<Vectora::GeometricI> surface;
        EXPECT_FALSE(r->takeSurface(surface));
    }
}

TEST(ProjectionUVMapper, FailuresAndDegenerateExtent) {
    MeshPtr mesh = toMesh(grid(2, 1, 2.0, 1.0));
    MapperPtr mapper(Facetta::PolyProjectionUVMapperI::createProjectionUVMapper());
    EXPECT_EQ(ResultPtr(mapper->execute())->getStatus(), -1);  // no mesh
    mapper->setPolyHedron(*mesh);
    EXPECT_EQ(ResultPtr(mapper->execute())->getStatus(), -9);  // no plane axes yet

    // A sliver standing along the normal projects onto one point.
    MeshPtr sliver = toMesh({{Point3(1, 2, 0), Point3(1, 2, 1), Point3(1, 2, 3)}, {{0, 1, 2}}});
    const Point3 o(0, 0, 0), n(0, 0, 1), u(1, 0, 0);
    ASSERT_TRUE(mapper->setPlane(*Vectora::GeometricFactory::createGeoPlane(o.data(), n.data(), u.data())));
    mapper->setPolyHedron(*sliver);
    ResultPtr r(mapper->execute());
    ASSERT_EQ(r->getStatus(), 0);
    EXPECT_DOUBLE_EQ(r->getScale(), 1.0);
    std::vector<Point2> uv;
    r->getUVPoints(uv);
    ASSERT_EQ(uv.size(), 3u);
    for (const Point2& p : uv) {
        EXPECT_EQ(p[0], 0.0);
        EXPECT_EQ(p[1], 0.0);
    }
}

TEST(ProjectionUVMapper, WorkerCountNeverWraps) {
    struct Row {
        std::size_t count;
        unsigned threads, workers;
    } rows[] = {{101, 4, 3}, {100, 8, 0}, {101, 2, 0}, {101, 1, 0}, {101, 0, 0}, {5000, 3, 2}};
    for (const Row& r : rows)
        EXPECT_EQ(Facetta::UVLayout::projectionWorkersFor(r.count, r.threads), r.workers)
            << r.count << " items, " << r.threads << " threads";
    std::vector<std::size_t> sizes(3);
    Facetta::UVLayout::forRanges(101, 3, [&](unsigned t, std::size_t b, std::size_t e) { sizes[t] = e - b; });
    EXPECT_EQ(sizes, (std::vector<std::size_t>{33, 33, 35}));
}

} // namespace
