#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <numerix/MathematicalOperator.h>

#include <random>
#include <set>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyHedronOperator;
using Facetta::PolyShellI;
using Facetta::SubPolyS;
using Ids = std::vector<std::int32_t>;

SubPolyS wholeOf(Facetta::PolyHedronI& mesh) {
    SubPolyS sub;
    sub.mMasterSP = &mesh;
    mesh.getAllIdOfFace(sub.mFaceIds);
    return sub;
}

TEST(OperatorSelfIntersection, SmallCases) {
    struct Case {
        const char* name;
        std::vector<Point3> points;
        std::vector<std::vector<std::int32_t>> faces;
        Ids expected;
    };
    const std::vector<Case> cases{
        {"crossing pair", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {3, 3, 0}},
         {{0, 1, 2}, {3, 4, 5}}, {0, 1}},
        {"sharing a vertex, overlapping", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 1, 0}, {1, 2, 0}},
         {{0, 1, 2}, {0, 3, 4}}, {}},
        {"quadrangle pierced through its second half", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                                        {0.3, 1.5, -1}, {0.3, 1.5, 1}, {-3, 1.5, 0}},
         {{0, 1, 2, 3}, {4, 5, 6}}, {0, 1}},
        {"apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{0, 1, 2}, {3, 4, 5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = makeMesh(c.points, c.faces);
        Ids found{99};
        ASSERT_EQ(PolyHedronOperator::checkSelfIntersection(*mesh, found), 0);
        EXPECT_EQ(found, c.expected);
    }
    auto sphere = makeSphere(3);
    Ids found;
    ASSERT_EQ(PolyHedronOperator::checkSelfIntersection(*sphere, found), 0);
    EXPECT_TRUE(found.empty());

    auto other = makeSphere(1);
    found = {7};
    SubPolyS a = wholeOf(*sphere), b = wholeOf(*other);
    EXPECT_EQ(PolyHedronOperator::checkSelfIntersection(a, b, found), -1);
    EXPECT_TRUE(found.empty());
}

// A crumpled sphere against a brute-force pass over all face pairs.
TEST(OperatorSelfIntersection, MatchesBruteForceOnACrumpledSphere) {
    auto mesh = makeSphere(3);
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> jitter(-0.15, 0.15);
    for (std::int32_t v = 0; v < mesh->getPointCloudI()->getNumberOfPointSlots(); ++v) {
        const double* p = mesh->getPointerOfPoint(v);
        const double move[3] = {jitter(rng), jitter(rng), jitter(rng)};
        mesh->getPointCloudI()->movePoint(move, v);
        (void)p;
    }
    Ids all;
    mesh->getAllIdOfFace(all);
    std::set<std::int32_t> expected;
    for (std::int32_t f : all)
        for (std::int32_t g : all) {
            if (g <= f) continue;
            Ids fv, gv;
            mesh->getVerticesOfFace(f, fv, true);
            mesh->getVerticesOfFace(g, gv, true);
            bool shared = false;
            for (std::int32_t v : fv) shared = shared || std::find(gv.begin(), gv.end(), v) != gv.end();
            if (shared) continue;
            auto at = [&](std::int32_t v) { return mesh->getPointerOfPoint(v); };
            if (Numerix::MathematicalOperator::hasIntersection(at(fv[0]), at(fv[1]), at(fv[2]), at(gv[0]), at(gv[1]),
                                                               at(gv[2]))) {
                expected.insert(f);
                expected.insert(g);
            }
        }
    ASSERT_FALSE(expected.empty());
    Ids found;
    ASSERT_EQ(PolyHedronOperator::checkSelfIntersection(*mesh, found), 0);
    EXPECT_EQ(found, Ids(expected.begin(), expected.end()));
    SubPolyS sub = wholeOf(*mesh);
    Ids twice;
    ASSERT_EQ(PolyHedronOperator::checkSelfIntersection(sub, sub, twice), 0);
    EXPECT_EQ(twice, found);
}

TEST(OperatorHasIntersection, TwoMeshes) {
    auto sphere = makeSphere(2);
    auto far = makeSphere(2);
    const double away[4][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    far->movePoints(away);
    EXPECT_FALSE(PolyHedronOperator::hasIntersection(*sphere, *far));
    auto near = makeSphere(2);
    const double close[4][4] = {{1, 0, 0, 1.5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    near->movePoints(close);
    EXPECT_TRUE(PolyHedronOperator::hasIntersection(*sphere, *near));
    auto empty = makeMesh({}, {});
    EXPECT_FALSE(PolyHedronOperator::hasIntersection(*empty, *sphere));
}

struct OwnedShells {
    std::vector<PolyShellI*> list;
    ~OwnedShells() {
        for (auto* s : list) delete s;
    }
    std::set<Ids> faces() const {
        std::set<Ids> out;
        for (auto* s : list) {
            Ids f;
            s->getAllFace(f);
            std::sort(f.begin(), f.end());
            out.insert(f);
        }
        return out;
    }
};

// A 4 x 4 grid (faces 0..31) and a unit patch of two triangles lying on it.
MeshPtr gridWithPatch(double lift) {
    auto mesh = makeGrid(4, 4);
    std::int32_t base = mesh->getPointCloudI()->getNumberOfPointSlots();
    for (const Point3& p : {Point3(1.5, 1.5, 0), Point3(2.5, 1.5, 0), Point3(2.5, 2.5, lift), Point3(1.5, 2.5, 0)}) {
        std::int32_t id;
        mesh->createVertex(p, id, -1);
    }
    std::int32_t f;
    mesh->createFace(Ids{base, base + 1, base + 2}, f, -1);
    mesh->createFace(Ids{base, base + 2, base + 3}, f, -1);
    return mesh;
}

TEST(OperatorOverlappedShell, PatchesAndCopies) {
    const double tol[2] = {1e-3, 0.5};
    {
        auto mesh = gridWithPatch(0.0);
        OwnedShells out;
        ASSERT_EQ(PolyHedronOperator::checkOverlappedShell(*mesh, tol, out.list), 0);
        EXPECT_EQ(out.faces(), (std::set<Ids>{{32, 33}}));
    }
    {
        auto mesh = gridWithPatch(2e-3);
        OwnedShells out;
        ASSERT_EQ(PolyHedronOperator::checkOverlappedShell(*mesh, tol, out.list), 0);
        EXPECT_TRUE(out.list.empty());
    }
    {
        // Two coincident copies: the one examined first (equal areas: the
        // first shell) is reported, every time.
        auto mesh = makeSphere(2);
        auto copy = makeSphere(2);
        ASSERT_EQ(mesh->mergePolyHedron(copy.get(), false, nullptr, 0.0), 0);
        for (int run = 0; run < 3; ++run) {
            OwnedShells out;
            ASSERT_EQ(PolyHedronOperator::checkOverlappedShell(*mesh, tol, out.list), 0);
            ASSERT_EQ(out.list.size(), 1u);
            Ids faces;
            out.list[0]->getAllFace(faces);
            EXPECT_EQ(*std::min_element(faces.begin(), faces.end()), 0);
        }
    }
    {
        auto single = makeSphere(1);
        OwnedShells out;
        ASSERT_EQ(PolyHedronOperator::checkOverlappedShell(*single, tol, out.list), 0);
        EXPECT_TRUE(out.list.empty());
        const double zero[2] = {0.0, 0.0};
        out.list.push_back(nullptr);
        EXPECT_EQ(PolyHedronOperator::checkOverlappedShell(*single, zero, out.list), -1);
        EXPECT_EQ(out.list.size(), 1u);
        out.list.clear();
    }
}

} // namespace
