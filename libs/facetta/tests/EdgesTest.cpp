#include "QueryShapes.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <functional>
#include <limits>
#include <set>
#include <unordered_set>

namespace {

using namespace FacettaQueryTest;
using Facetta::EdgeAttributeU;
using Facetta::EdgeStorageI;
using Facetta::PolyEdgeS;
using Facetta::PolyLineI;
using Facetta::PolyLoopI;

struct OwnedLoops {
    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    ~OwnedLoops() {
        for (auto* l : loops) delete l;
        for (auto* l : lines) delete l;
    }
    std::vector<std::int32_t> ids(std::size_t i) const {
        std::vector<std::int32_t> out;
        loops[i]->getVertexIds(out);
        return out;
    }
};

// The cyclic sequence starting at its smallest id.
std::vector<std::int32_t> canonical(std::vector<std::int32_t> ring) {
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
    return ring;
}

TEST(Edges, SingleTriangle) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    OwnedLoops out;
    int open = -1;
    ASSERT_EQ(mesh->getOutLoops(out.loops, &open, &out.lines, false), 0);
    ASSERT_EQ(out.loops.size(), 1u);
    EXPECT_EQ(canonical(out.ids(0)), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(out.lines.empty());
    std::set<PolyEdgeS> exterior, interior;
    EXPECT_EQ(mesh->getExteriorEdges(exterior), 0);
    EXPECT_EQ(mesh->getInteriorEdges(interior), 0);
    EXPECT_EQ(exterior.size(), 3u);
    EXPECT_TRUE(interior.empty());
    std::unordered_set<std::int32_t> vertices;
    mesh->getExteriorVertices(vertices);
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(mesh->getNumberOfEdges(), 3);
}

TEST(Edges, ClosedMeshHasNoBoundary) {
    auto mesh = makeSphere(2);
    OwnedLoops out;
    int open = -1;
    ASSERT_EQ(mesh->getOutLoops(out.loops, &open, nullptr, false), 0);
    EXPECT_TRUE(out.loops.empty());
    EXPECT_EQ(open, 0);
    std::set<PolyEdgeS> exterior, interior;
    mesh->getExteriorEdges(exterior);
    mesh->getInteriorEdges(interior);
    EXPECT_TRUE(exterior.empty());
    EXPECT_EQ(static_cast<int>(interior.size()), mesh->getNumberOfEdges());
    EXPECT_EQ(mesh->getNumberOfEdges(), 3 * mesh->getNumberOfFaces() / 2);
    std::unordered_set<std::int32_t> vertices;
    mesh->getExteriorVertices(vertices);
    EXPECT_TRUE(vertices.empty());
}

TEST(Edges, GridBoundaryRunsWithTheFaces) {
    auto mesh = makeGrid(3, 2);
    mesh->deleteFace(0, false, nullptr, true);  // edge sets skip deleted faces
    auto loops = mesh->getOutLoops(nullptr, nullptr, false);
    ASSERT_EQ(loops.size(), 1u);
    std::vector<std::int32_t> ring;
    loops[0]->getVertexIds(ring);
    // Counter-clockwise faces give a counter-clockwise outer boundary.
    double area2 = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double* a = mesh->getPointerOfPoint(ring[i]);
        const double* b = mesh->getPointerOfPoint(ring[(i + 1) % ring.size()]);
        area2 += a[0] * b[1] - b[0] * a[1];
    }
    EXPECT_NEAR(area2 / 2.0, 6.0 - 0.5, 1e-12);
    std::set<PolyEdgeS> edges{PolyEdgeS(100, 101)};
    mesh->getEdges(edges);
    EXPECT_EQ(edges.count(PolyEdgeS(100, 101)), 1u);
    EXPECT_EQ(static_cast<int>(edges.size()), mesh->getNumberOfEdges() + 1);
}

TEST(Edges, FaceListFormsAndBowTie) {
    // Two triangles sharing vertex 0 only.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
    OwnedLoops bowTie;
    ASSERT_EQ(mesh->getOutLoops(bowTie.loops, nullptr, nullptr, true), 0);
    EXPECT_EQ(bowTie.loops.size(), 2u);

    OwnedLoops twice;
    int open = -1;
    ASSERT_EQ(mesh->getOutLoops(twice.loops, std::vector<std::int32_t>{0, 0}, &open, nullptr, true), 0);
    EXPECT_TRUE(twice.loops.empty());
    EXPECT_EQ(open, 0);

    OwnedLoops bad;
    EXPECT_EQ(mesh->getOutLoops(bad.loops, std::vector<std::int32_t>{0, 77}, nullptr, nullptr, true), -1);
}

TEST(Edges, ThreeFacesOnAnEdgeMakeItInterior) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                         {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    std::set<PolyEdgeS> interior;
    mesh->getInteriorEdges(interior);
    EXPECT_EQ(interior, (std::set<PolyEdgeS>{PolyEdgeS(0, 1)}));
    std::unordered_set<std::int32_t> vertices;
    mesh->getExteriorVertices(vertices);
    EXPECT_EQ(vertices, (std::unordered_set<std::int32_t>{2, 3, 4}));
}

// Once the mesh has its table of faces across the edges (made by getShells),
// the whole-mesh boundary is read from it: loops and chains must come out
// exactly as before, in the same order and from the same start.
TEST(Edges, WholeMeshBoundaryAlikeWithAndWithoutTheAcrossTable) {
    const std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1},
                                     {2, 0, 0}, {-1, 0.5, 0}, {-1, -1, 0}};
    struct Case {
        const char* name;
        std::function<MeshPtr()> make;
        std::vector<std::int32_t> deleted;
    };
    auto mesh = [&](std::vector<std::vector<std::int32_t>> faces) {
        return [faces, &points] { return makeMesh(points, faces); };
    };
    const std::vector<Case> cases{
        {"grid with holes", [] { return makeGrid(6, 5); }, {7, 8, 30, 44}},
        {"quad diagonal", mesh({{0, 1, 2, 3}, {0, 2, 4}, {1, 5, 2}}), {}},
        {"three faces on an edge", mesh({{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}), {}},
        {"same direction on an edge", mesh({{0, 1, 2}, {0, 1, 3}, {2, 1, 5}}), {}},
        {"bow tie and quadrangles", mesh({{0, 1, 2, 3}, {0, 6, 7}, {1, 5, 2}}), {}},
        {"closed sphere", [] { return makeSphere(2); }, {}},
    };
    for (const Case& c : cases)
        for (bool prior : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (prior ? ", prior" : ""));
            MeshPtr m = c.make();
            for (std::int32_t f : c.deleted) ASSERT_EQ(m->deleteFace(f, false, nullptr, true), 0);
            auto boundary = [&](std::vector<std::vector<std::int32_t>>& out) {
                OwnedLoops found;
                int open = -1;
                EXPECT_EQ(m->getOutLoops(found.loops, &open, &found.lines, prior), 0);
                out.clear();
                for (std::size_t i = 0; i < found.loops.size(); ++i) out.push_back(found.ids(i));
                for (PolyLineI* line : found.lines) {
                    std::vector<std::int32_t> ids;
                    line->getIdsOfPoints(ids);
                    ids.push_back(-1);  // tells chains from loops
                    out.push_back(ids);
                }
                out.push_back({open});
            };
            std::vector<std::vector<std::int32_t>> before, after;
            boundary(before);
            std::vector<Facetta::PolyShellI*> shells;
            ASSERT_EQ(m->getShells(shells, -1, nullptr, false), 0);
            for (auto* shell : shells) delete shell;
            boundary(after);
            EXPECT_EQ(before, after);
        }
}

TEST(EdgeChains, BrokenBoundariesBecomeOpenPolylines) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2}});
    using Aligner = Facetta::PolyEdgeAligner;
    std::vector<Aligner::edgef> records{Aligner::edgef(0, 1, 0), Aligner::edgef(1, 2, 0), Aligner::edgef(2, 3, 0)};
    Aligner::CandidateTable table;
    for (const auto& r : records) table.emplace(r.from, &r);
    OwnedLoops out;
    int open = -1;
    Aligner::connectBoundaries(*mesh, table, out.loops, &open, &out.lines, false);
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(out.loops.empty());
    ASSERT_GE(open, 1);
    ASSERT_EQ(static_cast<int>(out.lines.size()), open);
    std::size_t points = 0;
    for (auto* line : out.lines) {
        ASSERT_NE(line, nullptr);
        std::vector<std::int32_t> ids;
        EXPECT_EQ(line->getIdsOfPoints(ids), 0);
        points += ids.size() - 1;
        EXPECT_EQ(line->getPointCloudI(), mesh->getPointCloudI());
    }
    EXPECT_EQ(points, 3u);  // every half-edge ends up in exactly one piece
}

TEST(EdgeChains, VertexVisitedTwiceSplitsLoopWithPriorSameFace) {
    // A square annulus touching itself at vertex 0: two triangles fans.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
    for (bool prior : {true, false}) {
        OwnedLoops out;
        ASSERT_EQ(mesh->getOutLoops(out.loops, nullptr, nullptr, prior), 0);
        std::size_t total = 0;
        for (std::size_t i = 0; i < out.loops.size(); ++i) total += out.ids(i).size();
        EXPECT_EQ(total, 6u) << "prior " << prior;
        if (prior) {
            ASSERT_EQ(out.loops.size(), 2u);
            EXPECT_EQ(out.ids(0).size(), 3u);
        }
    }
}

TEST(EdgeStorage, AddEraseReuseAndAttributes) {
    std::unique_ptr<EdgeStorageI> storage(Facetta::createEdgeStorage());
    std::int32_t id = -1;
    ASSERT_EQ(storage->addEdge(PolyEdgeS(5, 3), id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(storage->addEdge(PolyEdgeS(3, 5), id), 1);
    EXPECT_EQ(id, 0);
    for (std::int32_t v = 10; v < 14; ++v) storage->addEdge(PolyEdgeS(v, v + 1), id);
    ASSERT_EQ(storage->eraseEdge(2, true), 0);
    EXPECT_EQ(storage->eraseEdge(2, true), -1);
    std::int32_t position = -1, visited = 0;
    while (!storage->getNextEdge(position)) ++visited;
    EXPECT_EQ(visited, 4);
    ASSERT_EQ(storage->addEdge(PolyEdgeS(40, 41), id), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(storage->getNumberOfEdges(), 5);
    EXPECT_EQ(storage->getNumberOfEdgeSlots(), 5);
    EXPECT_EQ(storage->getIdOfEdge(PolyEdgeS(41, 40), id), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(storage->getIdOfEdge(PolyEdgeS(1000000, 1), id), -17);

    EdgeAttributeU value;
    value.intValue = 42;
    ASSERT_EQ(storage->enableAttribute(7, &value), 0);
    storage->addEdge(PolyEdgeS(60, 61), id);
    EdgeAttributeU read;
    ASSERT_EQ(storage->getAttribute(0, 7, read, true), 0);
    EXPECT_EQ(read.intValue, 42);
    ASSERT_EQ(storage->getAttribute(id, 7, read, true), 0);
    EXPECT_EQ(read.intValue, 0);
    EXPECT_EQ(storage->getAttribute(0, 8, read, true), -15);
    EXPECT_EQ(storage->setAttribute(0, 8, read, true), -16);
    EXPECT_EQ(storage->getAttribute(99, 7, read, true), -1);

    ASSERT_EQ(storage->eraseEdgesOfVertex(11), 0);
    EXPECT_FALSE(storage->hasAdjacentEdges(11));
    EXPECT_EQ(storage->eraseEdgesOfVertex(5000000), -1);

    storage->setEdges({PolyEdgeS(9, 8), PolyEdgeS(2, 1)});
    std::vector<std::int32_t> attributes;
    storage->getAttributeList(attributes, nullptr);
    EXPECT_TRUE(attributes.empty());
    PolyEdgeS edge;
    ASSERT_EQ(storage->getEdge(0, edge, true), 0);
    EXPECT_EQ(edge, PolyEdgeS(2, 1));
    std::vector<std::int32_t> vertices;
    storage->getVerticesIncludedInEdges(vertices);
    EXPECT_EQ(vertices, (std::vector<std::int32_t>{1, 2, 8, 9}));
    storage->clear();
    EXPECT_EQ(storage->getNumberOfEdgeSlots(), 0);
}

TEST(EdgeStorage, FacesOfEdgesFromMesh) {
    auto mesh = FacettaMeshTest::makeStrip(2);  // faces 0 (0,2,3) 1 (0,3,1) 2 (2,4,5) 3 (2,5,3)
    std::unique_ptr<EdgeStorageI> storage(
        Facetta::createEdgeStorage({PolyEdgeS(0, 2), PolyEdgeS(2, 3), PolyEdgeS(3, 0)}));
    std::vector<std::int32_t> faces;
    ASSERT_EQ(storage->getFacesIncludedInEdges(mesh.get(), faces), 0);
    EXPECT_EQ(sorted(faces), std::vector<std::int32_t>{0});

    std::unique_ptr<EdgeStorageI> all(Facetta::createEdgeStorage());
    ASSERT_EQ(mesh->getEdges(*all), 0);
    EXPECT_EQ(all->getNumberOfEdges(), mesh->getNumberOfEdges());
}

TEST(BoundaryBox, BoxAndToleranceOfMeshes) {
    auto mesh = makeMesh({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {50, 50, 50}, {-9, 0, 0}}, {{0, 1, 2}, {0, 1, 3}});
    mesh->deleteFace(1, false, nullptr, true);  // vertex 3 only on a deleted face, 4 isolated
    Numerix::AABBT<double, 3> box;
    ASSERT_EQ(Facetta::PolyHedronOperator::getBoundaryBox(*mesh, box), 0);
    EXPECT_EQ(box.getMin(), Point3(0, 0, 0));
    EXPECT_EQ(box.getMax(), Point3(2, 3, 0));
    std::int32_t lo[3] = {-5, -5, -5}, hi[3] = {-5, -5, -5};
    Facetta::PolyHedronOperator::getBoundaryBox(*mesh, box, lo, hi);
    EXPECT_EQ(lo[0], 0);  // vertices 0 and 2 share the minimum x
    EXPECT_EQ(hi[1], 2);
    EXPECT_DOUBLE_EQ(Facetta::PolyHedronOperator::getModelTolerance(*mesh), 1e-5);

    auto empty = makeMesh({}, {});
    ASSERT_EQ(Facetta::PolyHedronOperator::getBoundaryBox(*empty, box), 0);
    EXPECT_EQ(box.getMin()[0], std::numeric_limits<double>::max());
    EXPECT_EQ(box.getMax()[2], -std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(Facetta::PolyHedronOperator::getModelTolerance(*empty), 1e-14);

    Facetta::SubPolyS sub;
    sub.mMasterSP = mesh.get();
    sub.mFaceIds = {0, 1};
    box = Numerix::AABBT<double, 3>(Point3(7, 7, 7), Point3(8, 8, 8));
    EXPECT_EQ(Facetta::PolyHedronOperator::getBoundaryBox(sub, box), -1);
    EXPECT_EQ(box.getMin(), Point3(7, 7, 7));
    sub.mFaceIds.clear();
    EXPECT_EQ(Facetta::PolyHedronOperator::getBoundaryBox(sub, box), 0);
    EXPECT_TRUE(box.isEmpty());
}

struct ToleranceCase {
    double size;
    int status;
    double tolerance;
};

class ModelTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(ModelTolerance, FiveOrdersBelowTheSize) {
    const auto c = GetParam();
    double t = -1.0;
    EXPECT_EQ(Facetta::PolyHedronOperator::getModelTolerance(c.size, t), c.status);
    if (c.status == 0) {
        EXPECT_NEAR(t / c.tolerance, 1.0, 1e-12);
    } else {
        EXPECT_EQ(t, -1.0);
    }
    double fromBox = -1.0;
    const Numerix::AABBT<double, 3> box(Point3(0, 0, 0), Point3(-1.0, c.size, 0.0));
    EXPECT_EQ(Facetta::PolyHedronOperator::getModelTolerance(box, fromBox), c.status);
    if (c.status == 0) {
        EXPECT_NEAR(fromBox / c.tolerance, 1.0, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ModelTolerance,
                         ::testing::Values(ToleranceCase{999.9, 0, 1e-3}, ToleranceCase{1000.0, 0, 1e-2},
                                           ToleranceCase{0.0123, 0, 1e-7}, ToleranceCase{2.0, 0, 1e-5},
                                           ToleranceCase{1e-14, 0, 1e-19}, ToleranceCase{0.99e-14, -19, 0.0},
                                           ToleranceCase{-5.0, -19, 0.0}));

} // namespace
