// Refinement, relaxation, smoothing and fairing of hole patches: the patch
// takes the density around the hole, stays a closed and consistently oriented
// surface, continues flat surroundings flat, and reports a fairing it could
// not do.
#include "StopAfterSink.h"
#include "HoleFillTestMeshes.h"
#include "OmpThreads.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include "cleaner/PolyHoleFiller.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <cmath>
#include <limits>
#include <unordered_set>

using namespace HoleFillMeshes;
using Facetta::PolyHedronOperator;

namespace {

std::unique_ptr<Facetta::PolyLoopI> loopOf(Facetta::PolyHedronI* mesh, const std::vector<std::int32_t>& ids) {
    return std::unique_ptr<Facetta::PolyLoopI>(Facetta::PolyLineFactory::createPolyLoop(mesh, ids));
}

struct Filled {
    int status = 0;
    std::vector<std::int32_t> faces;
    std::vector<std::int32_t> inner;
};

Filled fill(Holed& holed, bool remesh, bool fair, double length, bool colorLess = false) {
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(remesh, fair, length);
    if (colorLess) filler.setColorLess();
    filler.execute();
    Filled out;
    out.status = filler.getStatus();
    out.faces = filler.getFaces();
    out.inner = patchVertices(*holed.mesh, out.faces, holed.loop);
    return out;
}

Point3 at(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Point3 p;
    mesh.getCoordinatesOfPoint(v, p);
    return p;
}

// Smallest interior angle of the faces, in degrees.
double minimumAngle(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faces) {
    double smallest = 180.0;
    std::vector<std::int32_t> ids;
    for (std::int32_t f : faces) {
        mesh.getVerticesOfFace(f, ids, false);
        for (int k = 0; k < 3; ++k) {
            const Point3 p = at(mesh, ids[k]), a = at(mesh, ids[(k + 1) % 3]) - p, b = at(mesh, ids[(k + 2) % 3]) - p;
            const double c = a.dot(b) / (a.length() * b.length());
            smallest = std::min(smallest, std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi);
        }
    }
    return smallest;
}

TEST(HoleFillRemesh, FlatHoleIsRefinedAndFairedFlat) {
    for (const bool colorLess : {false, true}) {
        Holed holed = gridWithHole(2.0, 0.25, 1.2);
        ASSERT_GT(holed.loop.size(), 20u);
        const Filled filled = fill(holed, true, true, 1.0, colorLess);
        EXPECT_EQ(filled.status, 0);
        // The hole spans about 4.5 units of area in cells of 1/16: refined.
        EXPECT_GT(filled.inner.size(), 20u);
        for (std::int32_t v : filled.inner) {
            const Point3 p = at(*holed.mesh, v);
            EXPECT_NEAR(p[2], 0.0, 1e-12) << v;
            EXPECT_LT(std::hypot(p[0], p[1]), 1.5) << v;
        }
        double area = 0.0;
        for (std::int32_t f : filled.faces) {
            Point3 normal;
            double a = 0.0;
            ASSERT_EQ(holed.mesh->getNormalOfFace(f, normal, &a), 0);
            EXPECT_GT(normal[2], 0.999) << "face " << f;
            area += a;
        }
        // The patch covers the hole once: the cells left out.
        int missing = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                if (std::hypot(-2.0 + (i + 0.5) * 0.25, -2.0 + (j + 0.5) * 0.25) < 1.2) ++missing;
        EXPECT_NEAR(area, missing * 0.0625, 1e-9);
        EXPECT_GT(minimumAngle(*holed.mesh, filled.faces), 15.0);
    }
}

TEST(HoleFillRemesh, SphereCapIsRefinedClosedAndFairedTowardsTheSphere) {
    Holed holed = sphereWithoutCap(48, 24, 0.5);
    const Filled filled = fill(holed, true, true, 1.0);
    EXPECT_EQ(filled.status, 0);
    EXPECT_TRUE(closedAndOriented(*holed.mesh));
    ASSERT_GT(filled.inner.size(), 30u);
    // A biharmonic patch bulges towards the sphere that the ring continues.
    double worst = 0.0, top = -1.0;
    for (std::int32_t v : filled.inner) {
        const Point3 p = at(*holed.mesh, v);
        worst = std::max(worst, std::fabs(p.length() - 1.0));
        top = std::max(top, p[2]);
    }
    EXPECT_LT(worst, 0.02);
    EXPECT_GT(top, 0.99);
    EXPECT_GT(minimumAngle(*holed.mesh, filled.faces), 15.0);
}

TEST(HoleFillRemesh, LongerTargetsSplitLess) {
    std::size_t made[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        Holed holed = sphereWithoutCap(48, 24, 0.5);
        const Filled filled = fill(holed, true, false, k == 0 ? 1.0 : 2.0);
        EXPECT_EQ(filled.status, 0);
        EXPECT_TRUE(closedAndOriented(*holed.mesh));
        made[k] = filled.inner.size();
    }
    EXPECT_GT(made[1], 0u);
    // Twice the edge length: about a quarter of the vertices.
    EXPECT_LT(2 * made[1], made[0]);
}

// A vertex of the ring around the hole that has no position: the refinement
// still works away from it, but the faired positions are not finite. The
// patch stays unfaired and says so, also when the colouring succeeds.
Holed gridWithLostRingVertex() {
    Holed holed = gridWithHole(2.0, 0.25, 1.2);
    std::vector<std::int32_t> around;
    EXPECT_EQ(holed.mesh->getAdjacentVerticesOfVertex(holed.loop[3], around), 0);
    const std::unordered_set<std::int32_t> onLoop(holed.loop.begin(), holed.loop.end());
    std::int32_t outer = -1;
    for (std::int32_t v : around)
        if (!onLoop.count(v)) outer = v;
    EXPECT_GE(outer, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(holed.mesh->getPointCloudI()->setCoordinatesOfPoint(outer, Point3{nan, nan, nan}, true), 0);
    return holed;
}

TEST(HoleFillRemesh, FailedFairingKeepsTheUnfairedPatchAndReportsIt) {
    for (const bool colorLess : {false, true}) {
        Holed holed = gridWithLostRingVertex();
        const Filled filled = fill(holed, true, true, 1.0, colorLess);
        EXPECT_EQ(filled.status, 1) << colorLess;
        ASSERT_FALSE(filled.inner.empty());
        for (std::int32_t v : filled.inner) {
            const Point3 p = at(*holed.mesh, v);
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1])) << v;
            EXPECT_EQ(p[2], 0.0) << v;
        }
    }
    // The operator passes the unfaired patch on as such.
    Holed holed = gridWithLostRingVertex();
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    std::vector<std::int32_t> newFaces;
    EXPECT_EQ(PolyHedronOperator::fillHole(holed.mesh.get(), loop.get(), false, true, true, &newFaces, 0.0), 1);
    EXPECT_FALSE(newFaces.empty());
}

// The smoothing and the tangential relaxation share large patches among
// threads: the patch is the one a single thread makes.
TEST(HoleFillRemesh, LargePatchIsAlikeOnOneThreadAndOnMany) {
    std::vector<std::vector<std::int32_t>> faces[2];
    std::vector<Point3> points[2];
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(FacettaQueryTest::setOmpThreads(run == 0 ? 1 : 4));
        Holed holed = gridWithHole(2.0, 0.05, 1.5);
        // A bump, so that the normals and the fairing have something to do.
        for (std::int32_t v = 0; v < holed.mesh->getPointCloudI()->getNumberOfPoints(); ++v) {
            Point3 p = at(*holed.mesh, v);
            p[2] = 0.3 * std::exp(-(p[0] * p[0] + p[1] * p[1]));
            holed.mesh->getPointCloudI()->setCoordinatesOfPoint(v, p, true);
        }
        const Filled filled = fill(holed, true, true, 1.0);
        EXPECT_EQ(filled.status, 0);
        EXPECT_GT(filled.inner.size(), 2048u);
        std::vector<std::int32_t> ids;
        for (std::int32_t f : filled.faces) {
            holed.mesh->getVerticesOfFace(f, ids, false);
            faces[run].push_back(ids);
        }
        for (std::int32_t v : filled.inner) points[run].push_back(at(*holed.mesh, v));
    }
    FacettaQueryTest::setOmpThreads(4);
    EXPECT_EQ(faces[0], faces[1]);
    EXPECT_EQ(points[0], points[1]);
}

// A separate patch mesh is refined and faired against the ring of the source
// mesh, which keeps its faces.
TEST(HoleFillRemesh, SeparatePatchMeshIsRefinedAndFaired) {
    Holed holed = sphereWithoutCap(48, 24, 0.5);
    const int facesBefore = holed.mesh->getNumberOfFaces();
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, true, 1.0);
    filler.setOutputType(1);
    filler.execute();
    ASSERT_EQ(filler.getStatus(), 0);
    EXPECT_EQ(holed.mesh->getNumberOfFaces(), facesBefore);
    Facetta::PolyHedronI* raw = nullptr;
    filler.getPolyHedron(&raw);
    MeshPtr patch(raw);
    ASSERT_TRUE(patch && patch.get() != holed.mesh.get());
    EXPECT_EQ(patch->getNumberOfFaces(), static_cast<int>(filler.getFaces().size()));
    std::vector<std::int32_t> patchLoop;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(holed.loop.size()); ++i) patchLoop.push_back(i);
    const std::vector<std::int32_t> inner = patchVertices(*patch, filler.getFaces(), patchLoop);
    ASSERT_GT(inner.size(), 30u);
    double worst = 0.0;
    for (std::int32_t v : inner) worst = std::max(worst, std::fabs(at(*patch, v).length() - 1.0));
    EXPECT_LT(worst, 0.02);
}

// Stops after the target lengths and after the fairing rows come before any
// face; a stop late in the refinement or in the fairing keeps the faces made.
TEST(HoleFillRemesh, StopRequests) {
    int total = 0;
    {
        Holed holed = sphereWithoutCap(24, 12, 0.8);
        FacettaTestSinks::StopAfter counter(1 << 30);
        Facetta::setPolyProgressManager(&counter);
        const Filled filled = fill(holed, true, true, 1.0);
        Facetta::setPolyProgressManager(nullptr);
        ASSERT_EQ(filled.status, 0);
        total = counter.calls();
    }
    struct Case {
        int calls;
        bool facesExpected;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{total - 12, true}, Case{total - 2, true}}) {
        Holed holed = sphereWithoutCap(24, 12, 0.8);
        const int facesBefore = holed.mesh->getNumberOfFaces();
        FacettaTestSinks::StopAfter sink(c.calls);
        Facetta::setPolyProgressManager(&sink);
        const Filled filled = fill(holed, true, true, 1.0);
        Facetta::setPolyProgressManager(nullptr);
        EXPECT_EQ(filled.status, 256) << c.calls;
        EXPECT_EQ(!filled.faces.empty(), c.facesExpected) << c.calls;
        EXPECT_EQ(holed.mesh->getNumberOfFaces(), facesBefore + static_cast<int>(filled.faces.size())) << c.calls;
        EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*holed.mesh)) << c.calls;
    }
}

// Triangles already finer than the targets: nothing is split, nothing is
// faired, and the fill still succeeds.
TEST(HoleFillRemesh, PatchWithoutInnerVerticesIsNotFaired) {
    Holed holed = gridWithHole(2.0, 0.25, 0.2);
    ASSERT_EQ(holed.loop.size(), 8u);
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, true, 1.0);
    const int points = holed.mesh->getPointCloudI()->getNumberOfEffectivePoints();
    filler.execute();
    EXPECT_EQ(filler.getStatus(), 0);
    EXPECT_EQ(filler.getFaces().size(), 6u);
    EXPECT_EQ(holed.mesh->getPointCloudI()->getNumberOfEffectivePoints(), points);
    EXPECT_TRUE(filler.getInnerVertices().empty());
    EXPECT_EQ(filler.fairing(), 1);
}

// Two patch faces folded onto each other along an inner edge that the
// relaxation may not touch (its loop vertex has only these two patch faces):
// the refinement ends by flipping the edge, which unfolds them.
TEST(HoleFillRemesh, FoldedPairIsUnfoldedAtTheEnd) {
    const std::int32_t a = 0, b = 1, o0 = 2, o1 = 3, e = 4;
    MeshPtr mesh = FacettaMeshTest::makeMesh(
        {Point3{0, 0, 0}, Point3{4, 0, 0}, Point3{2, 1, 0}, Point3{2, 3, 0}, Point3{2, -3, 5}}, {});
    auto loop = loopOf(mesh.get(), {e, b, o1, a, o0});
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, false, 1.0);
    ASSERT_EQ(filler.prepareLoop(false), 0);
    ASSERT_FALSE(filler.isRound());
    // (a, b, o0) faces up; (b, a, o1) faces down onto it, o0 inside it.
    for (const std::vector<std::int32_t>& f :
         {std::vector<std::int32_t>{a, b, o0}, std::vector<std::int32_t>{b, a, o1}, std::vector<std::int32_t>{o0, b, e}}) {
        std::int32_t id = -1;
        ASSERT_EQ(mesh->createFace(f, id, -1), 0);
        filler.getFaces().push_back(id);
    }
    std::unordered_set<std::int32_t> ring;
    ASSERT_EQ(filler.reMesh_Init(ring), 0);
    ASSERT_EQ(filler.reMesh(), 0);
    EXPECT_EQ(filler.getFaces().size(), 3u);
    std::vector<std::int32_t> faces;
    mesh->getAdjacentFacesOfEdge(a, b, faces);
    EXPECT_TRUE(faces.empty());
    mesh->getAdjacentFacesOfEdge(o0, o1, faces);
    EXPECT_EQ(faces.size(), 2u);
    for (const auto& [p, q, area] : filler.getInnerEdges()) {
        mesh->getAdjacentFacesOfEdge(p, q, faces);
        ASSERT_EQ(faces.size(), 2u);
        Point3 n0, n1;
        mesh->getNormalOfFace(faces[0], n0);
        mesh->getNormalOfFace(faces[1], n1);
        EXPECT_GT(n0.dot(n1), -0.5) << p << "-" << q;
    }
}

// The squared Laplacian is built as a sparse product; it holds exactly the
// entries that summing L(i, k) L(k, j) over all rows gives for the columns
// within two rings of each inner row.
TEST(HoleFillRemesh, SquaredLaplacianMatchesTheEntryWiseSum) {
    Holed holed = sphereWithoutCap(24, 12, 0.8);
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, true, 1.0);
    filler.execute();
    ASSERT_EQ(filler.getStatus(), 0);
    const int F = filler.fairingFixedCount(), I = filler.fairingInnerCount(), size = F + I;
    ASSERT_GT(I, 10);
    ASSERT_GT(F, static_cast<int>(holed.loop.size()));
    const auto rows = filler.squaredLaplacianRows();
    ASSERT_EQ(static_cast<int>(rows.size()), I);
    auto neighbours = [&](int r) { return filler.fairingNeighbours(r); };
    for (int i = F; i < size; ++i) {
        std::vector<std::pair<int, double>> expected;
        for (int j = 0; j < size; ++j) {
            bool near = j == i || neighbours(i).count(j) || neighbours(j).count(i);
            for (int k : neighbours(i))
                if (!near && neighbours(j).count(k)) near = true;
            if (!near) continue;
            double sum = 0.0;
            for (int k = 0; k < size; ++k) {
                const double left = filler.laplacianEntry(i, k), right = filler.laplacianEntry(k, j);
                if (left != 0.0 && right != 0.0) sum += left * right;
            }
            if (sum != 0.0) expected.emplace_back(j, sum);
        }
        EXPECT_EQ(rows[static_cast<std::size_t>(i - F)], expected) << "row " << i;
    }
}

// Inner vertices that do not reach the fixed rows leave the system singular:
// the fairing fails and moves nothing.
TEST(HoleFillRemesh, SingularSystemFailsTheFairing) {
    Holed holed = sphereWithoutCap(24, 12, 0.8);
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, true, 1.0);
    filler.setColorLess();
    ASSERT_EQ(filler.prepareLoop(false), 0);
    std::unordered_set<std::int32_t> ring;
    filler.reMesh_Init(ring);
    filler.prepareFairing(ring);
    ASSERT_EQ(filler.Fill(), 0);
    ASSERT_EQ(filler.reMesh(), 0);
    // A separate equilateral triangle joins the patch.
    std::int32_t ids[3];
    for (int k = 0; k < 3; ++k) {
        const double t = 2.0 * std::numbers::pi * k / 3.0;
        ASSERT_EQ(holed.mesh->createVertex(Point3{5.0 + std::cos(t), std::sin(t), 0.0}, ids[k], -1), 0);
    }
    std::int32_t face = -1;
    ASSERT_EQ(holed.mesh->createFace(3, ids, face, -1), 0);
    filler.getFaces().push_back(face);
    const std::vector<std::int32_t> inner = filler.getInnerVertices();
    std::vector<Point3> before;
    for (std::int32_t v : inner) before.push_back(at(*holed.mesh, v));
    EXPECT_EQ(filler.fairing(), -19);
    for (std::size_t k = 0; k < inner.size(); ++k) EXPECT_EQ(at(*holed.mesh, inner[k]), before[k]);
}

// A neighbour on top of a vertex weighs 1 in the smoothing instead of
// dividing by zero.
TEST(HoleFillRemesh, SmoothingSurvivesCoincidentNeighbours) {
    Holed holed = gridWithHole(2.0, 0.25, 1.2);
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, false, 1.0);
    filler.execute();
    ASSERT_EQ(filler.getStatus(), 0);
    const std::vector<std::int32_t> inner = filler.getInnerVertices();
    ASSERT_FALSE(inner.empty());
    std::vector<std::int32_t> around;
    holed.mesh->getAdjacentVerticesOfVertex(inner[0], around);
    ASSERT_FALSE(around.empty());
    holed.mesh->getPointCloudI()->setCoordinatesOfPoint(inner[0], at(*holed.mesh, around[0]), true);
    filler.smoothInnerVertices(0.5);
    for (std::int32_t v : inner) {
        const Point3 p = at(*holed.mesh, v);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << v;
        EXPECT_LT(std::hypot(p[0], p[1]), 1.5) << v;
    }
}

// The triangulation's table is compact and its candidates read the loop's
// geometry once; it must still choose as a plain dynamic programme over the
// triangle weights does.
struct TriangulationCase {
    const char* name;
    int segments;
    bool wavy;      // a non-planar loop with faces on every edge
    bool direction; // a preferred direction
};

class HoleFillTriangulation : public ::testing::TestWithParam<TriangulationCase> {};

TEST_P(HoleFillTriangulation, ChoosesAsThePlainProgramme) {
    const TriangulationCase c = GetParam();
    Holed holed = c.wavy ? sphereWithoutCap(c.segments, 16, 0.9) : gridWithHole(2.0, 0.25, 1.3);
    if (c.wavy) {
        // Move the loop vertices up and down so that the loop is neither round
        // nor flat and candidates fold against the faces around.
        for (std::size_t i = 0; i < holed.loop.size(); ++i) {
            Point3 p = at(*holed.mesh, holed.loop[i]);
            p[2] += 0.5 * std::sin(7.3 * static_cast<double>(i));
            holed.mesh->getPointCloudI()->setCoordinatesOfPoint(holed.loop[i], p, true);
        }
    }
    auto loop = loopOf(holed.mesh.get(), holed.loop);
    Facetta::PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    const Point3 direction{1.0, 0.5, 0.0};
    if (c.direction) filler.setDirection(&direction);
    ASSERT_EQ(filler.prepareLoop(false), 0);
    EXPECT_EQ(filler.isRound(), !c.wavy);

    const int n = static_cast<int>(holed.loop.size());
    std::map<std::pair<int, int>, Facetta::HoleFillWeight> weight;
    std::map<std::pair<int, int>, int> split;
    for (int i = 0; i + 1 < n; ++i) weight[{i, i + 1}] = Facetta::HoleFillWeight{};
    for (int i = 0; i + 2 < n; ++i) weight[{i, i + 2}] = filler.triangleWeight(i, i + 1, i + 2);
    for (int d = 3; d < n; ++d)
        for (int i = 0; i + d < n; ++i) {
            const int k = i + d;
            Facetta::HoleFillWeight best = weight[{i, i + 1}].combine(weight[{i + 1, k}], filler.triangleWeight(i, i + 1, k));
            int bestSplit = i + 1;
            for (int m = i + 2; m < k; ++m) {
                const auto candidate = weight[{i, m}].combine(weight[{m, k}], filler.triangleWeight(i, m, k));
                if (best.isWorseThan(candidate, c.direction)) {
                    best = candidate;
                    bestSplit = m;
                }
            }
            weight[{i, k}] = best;
            split[{i, k}] = bestSplit;
        }
    std::vector<std::array<std::int32_t, 3>> expected;
    std::function<void(int, int)> trace = [&](int i, int k) {
        if (k == i + 2) {
            expected.push_back({holed.loop[i], holed.loop[i + 2], holed.loop[i + 1]});
            return;
        }
        const int m = split[{i, k}];
        if (m > i + 1) trace(i, m);
        expected.push_back({holed.loop[i], holed.loop[k], holed.loop[m]});
        if (m < k - 1) trace(m, k);
    };
    trace(0, n - 1);

    ASSERT_EQ(filler.Fill(), 0);
    std::vector<std::array<std::int32_t, 3>> made;
    std::vector<std::int32_t> ids;
    for (std::int32_t f : filler.getFaces()) {
        holed.mesh->getVerticesOfFace(f, ids, false);
        made.push_back({ids[0], ids[1], ids[2]});
    }
    EXPECT_EQ(made, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Loops, HoleFillTriangulation,
                         ::testing::Values(TriangulationCase{"flat", 0, false, false},
                                           TriangulationCase{"wavy", 40, true, false},
                                           TriangulationCase{"wavy-threads", 90, true, false},
                                           TriangulationCase{"direction", 40, true, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
