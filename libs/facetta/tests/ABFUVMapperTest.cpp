// The angle-based-flattening UV mapper.
#include "UVMapperTestMeshes.h"

#include "uv/PolyABFUVMapper.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyABFUVMapperI.h>

#include <gtest/gtest.h>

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

// On a large bumpy cap the angle layout folds over itself: the mapper must
// fail rather than report the folded layout as a success.
TEST(ABFUVMapper, FoldedLayoutIsAFailure) {
    TriMesh cap = bumpyCap(50, 100, 0.08);
    MeshPtr mesh = toMesh(cap);
    Mapped m = run(allFaces(*mesh));
    if (m.result->getStatus() == 0)
        EXPECT_EQ(flippedFaces(cap.faces, [&](std::int32_t v) { return m.uv.at(v); }), 0);
    else
        EXPECT_EQ(m.result->getStatus(), Facetta::ePolyDegenerate);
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
