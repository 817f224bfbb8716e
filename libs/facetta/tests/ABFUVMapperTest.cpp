// The angle-based-flattening UV mapper.
#include "UVMapperTestMeshes.h"

#include "uv/PolyABFUVMapper.h"
#include "uv/UVLayoutSupport.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyABFUVMapperI.h>

#include <gtest/gtest.h>

#include <limits>
#include <unordered_map>

using namespace FacettaUVMapperTest;

namespace {

using MapperPtr = std::unique_ptr<Facetta::PolyABFUVMapperI>;
using ResultPtr = std::unique_ptr<Facetta::ResultUVMappingI>;

struct Mapped {
    ResultPtr result;
    std::unordered_map<std::int32_t, Point2> uv;  // by mesh vertex id
    std::size_t storedPairs = 0;
    int steps = 0;
};

Mapped run(const Facetta::SubPolyS& region, int iterations = 10) {
    MapperPtr mapper(Facetta::PolyABFUVMapperI::createABFUVMapper());
    EXPECT_TRUE(mapper);
    mapper->setPolyHedron(region);
    EXPECT_TRUE(mapper->setMaxIteration(iterations));
    Mapped m;
    m.result.reset(mapper->execute());
    EXPECT_TRUE(m.result);
    std::vector<Point2> uv;
    std::vector<std::int32_t> ids;
    m.result->getUVPoints(uv);
    m.result->getVertexIds(ids);
    if (uv.size() == ids.size())
        for (std::size_t k = 0; k < ids.size(); ++k) m.uv[ids[k]] = uv[k];
    auto* concrete = static_cast<Facetta::PolyABFUVMapper*>(mapper.get());
    m.storedPairs = concrete->lastStoredPairs();
    m.steps = concrete->lastSteps();
    return m;
}

TEST(ABFUVMapper, BadRegionsAreRefused) {
    MeshPtr tri = toMesh({{Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)}, {{0, 1, 2}}});
    MeshPtr quads = toMesh(grid(2, 1, 2.0, 1.0));
    std::int32_t quadId = -1;
    std::vector<std::int32_t> corners = {0, 1, 4, 3};
    ASSERT_EQ(quads->deleteFace(0, false, nullptr, false), 0);
    ASSERT_EQ(quads->deleteFace(1, false, nullptr, false), 0);
    ASSERT_EQ(quads->createFace(corners, quadId, -1), 0);
    struct Case {
        const char* name;
        Facetta::SubPolyS region;
    } cases[] = {{"one triangle", allFaces(*tri)}, {"with a quadrangle", allFaces(*quads)},
                 {"empty list", Facetta::SubPolyS{nullptr, {}, tri.get()}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.region).result->getStatus(), -1);
    }
    MapperPtr mapper(Facetta::PolyABFUVMapperI::createABFUVMapper());
    mapper->setPolyHedron(*tri);  // mesh only: the face list stays empty
    EXPECT_EQ(ResultPtr(mapper->execute())->getStatus(), -1);
    EXPECT_FALSE(mapper->setTolerance(0.0));
    EXPECT_FALSE(mapper->setMaxIteration(0));
}

// Two triangles joined only at a vertex: the layout cannot reach the second.
TEST(ABFUVMapper, LayoutThatCannotReachAVertexFails) {
    MeshPtr bow = toMesh({{Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(-1, 0, 0), Point3(0, -1, 0)},
                          {{0, 1, 2}, {0, 3, 4}}});
    EXPECT_EQ(run(allFaces(*bow)).result->getStatus(), -9);
}

// A flat region keeps its angles: the layout is the region up to a similarity.
TEST(ABFUVMapper, FlatRegionIsReproducedUpToSimilarity) {
    TriMesh flat = grid(5, 3, 2.5, 1.0, [](double x, double y) { return 0.0 * x * y; });
    flat.points[8] = flat.points[8] + Point3(0.1, 0.07, 0.0);  // an uneven interior vertex
    MeshPtr mesh = toMesh(flat);
    Mapped m = run(allFaces(*mesh));
    ASSERT_EQ(m.result->getStatus(), 0);
    const auto& f0 = flat.faces[0];
    const double ratio = (m.uv[f0[1]] - m.uv[f0[0]]).length() / (flat.points[f0[1]] - flat.points[f0[0]]).length();
    for (const auto& f : flat.faces)
        for (int c = 0; c < 3; ++c) {
            const std::int32_t a = f[c], b = f[(c + 1) % 3];
            EXPECT_NEAR((m.uv[b] - m.uv[a]).length(), ratio * (flat.points[b] - flat.points[a]).length(), 1e-9);
        }
    // First face: corner 0 at the origin direction, corner 1 along +u.
    EXPECT_NEAR(m.uv[f0[1]][1], m.uv[f0[0]][1], 1e-12);
    EXPECT_GT(m.uv[f0[1]][0], m.uv[f0[0]][0]);
    double hi[2] = {0.0, 0.0};
    for (const auto& [id, p] : m.uv) hi[0] = std::max(hi[0], p[0]), hi[1] = std::max(hi[1], p[1]);
    EXPECT_NEAR(std::max(hi[0], hi[1]), 1.0, 1e-12);
    EXPECT_GT(m.result->getScale(), 0.0);
}

TEST(ABFUVMapper, BumpyCapHasNoFlippedTriangles) {
    TriMesh cap = bumpyCap(8, 24, 0.1);
    MeshPtr mesh = toMesh(cap);
    Mapped m = run(allFaces(*mesh));
    ASSERT_EQ(m.result->getStatus(), 0);
    EXPECT_GT(m.steps, 1);
    EXPECT_EQ(flippedFaces(cap.faces, [&](std::int32_t v) { return m.uv.at(v); }), 0);
    Mapped once = run(allFaces(*mesh), 1);
    EXPECT_EQ(once.steps, 1);
}

// Caps of about 10k triangles and more: the Newton steps converge in a few
// iterations and the angles lay out without a turned-over face.
TEST(ABFUVMapper, LargeCapsGetAnUnfoldedLayout) {
    for (const auto& [rings, sectors] : {std::pair{50, 100}, std::pair{70, 140}}) {
        SCOPED_TRACE(rings);
        TriMesh cap = bumpyCap(rings, sectors, 0.08);
        MeshPtr mesh = toMesh(cap);
        Mapped m = run(allFaces(*mesh));
        ASSERT_EQ(m.result->getStatus(), 0);
        EXPECT_LT(m.steps, 10);
        EXPECT_EQ(flippedFaces(cap.faces, [&](std::int32_t v) { return m.uv.at(v); }), 0);
    }
}

// A cap whose centre lies outside its first ring folds over itself in 3D:
// the centre fan overlaps and its angle sums make no disc. Every Newton step
// still solves, but the angles cannot lay out without turning faces over,
// and the mapper must fail rather than hand out the folded layout.
TEST(ABFUVMapper, FoldedLayoutIsAFailure) {
    TriMesh cap = bumpyCap(50, 100, 0.08);
    // The first ring's radius is 0.02 +- 8 %; the height is the cap's own.
    const double x = 0.02, y = -0.01;
    cap.points[0] = Point3(x, y, 0.35 * (1.0 - x * x - y * y) + 0.08 * std::sin(4.0 * x) * std::cos(3.0 * y));
    MeshPtr mesh = toMesh(cap);
    Mapped m = run(allFaces(*mesh));
    EXPECT_EQ(m.result->getStatus(), Facetta::ePolyDegenerate);
    EXPECT_EQ(m.steps, 10);
}

// A vertex moved next to its neighbour leaves a sliver whose 3D angle is
// below the damping floor of 0.001; the steps must still shrink it no
// further than half way to 0 instead of turning back.
TEST(ABFUVMapper, SliverBelowTheDampingFloorConverges) {
    for (double gap : {1e-4, 2e-5}) {
        SCOPED_TRACE(gap);
        TriMesh g = grid(6, 6, 1.0, 1.0, [](double x, double y) { return 0.15 * std::sin(5 * x) * std::cos(4 * y); });
        g.points[3 * 7 + 3] = g.points[3 * 7 + 2] + Point3(gap, 0.0, 0.0);
        MeshPtr mesh = toMesh(g);
        Mapped m = run(allFaces(*mesh));
        ASSERT_EQ(m.result->getStatus(), 0);
        EXPECT_LT(m.steps, 10);
        EXPECT_EQ(flippedFaces(g.faces, [&](std::int32_t v) { return m.uv.at(v); }), 0);
    }
}

TEST(ABFUVMapper, FoldTestOfALayout) {
    using Faces = std::vector<std::array<std::int32_t, 3>>;
    const Faces square = {{0, 1, 2}, {0, 2, 3}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Point2> uv;
        bool unfolded;
    } cases[] = {
        {"counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"one face turned over", {{0, 0}, {1, 0}, {1, 1}, {2, 0.5}}, false},
        {"one face squashed flat", {{0, 0}, {1, 0}, {1, 1}, {0.5, 0.5}}, false},
        {"a point not a number", {{0, 0}, {1, 0}, {1, 1}, {nan, 1}}, false},
        {"all clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Facetta::UVLayout::isUnfolded(c.uv, square), c.unfolded);
    }
}

// The reduced matrix keeps only pairs of rows sharing a face: with about 20k
// interior vertices its stored entries stay a small multiple of its rows,
// where all pairs would be 1.6e9.
TEST(ABFUVMapper, ManyInteriorVerticesStayInBoundedMemory) {
    TriMesh g = grid(143, 143, 1.0, 1.0, [](double x, double y) { return 0.05 * std::sin(6 * x) * std::cos(5 * y); });
    MeshPtr mesh = toMesh(g);
    Mapped m = run(allFaces(*mesh), 1);
    ASSERT_EQ(m.result->getStatus(), 0);
    const std::size_t rows = 2 * 142 * 142;
    EXPECT_GT(m.storedPairs, rows);
    EXPECT_LT(m.storedPairs, 20 * rows);
    EXPECT_EQ(m.uv.size(), g.points.size());
}

} // namespace
