// Hole filling: the patch closes the hole with a valid, consistently oriented
// triangulation that follows the surrounding surface.
#include "StopAfterSink.h"
#include "OmpThreads.h"
#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include "cleaner/PolyHoleFiller.h"

#include <atomic>
#include <cmath>
#include <map>
#include <numbers>

using namespace FacettaMeshTest;
using Facetta::PolyHedronOperator;

namespace {

// An open tube: n-gon bottom cap and side wall with outward normals; the top
// ring (vertices n+1 .. 2n) is the hole. radius(i) and height(i) shape the
// ring, so it may be star-shaped or wavy.
struct Tube {
    MeshPtr mesh;
    std::vector<std::int32_t> top; // hole loop in the direction of the wall's boundary edges
};

template <typename Radius, typename Height>
Tube makeTube(int n, Radius radius, Height height) {
    std::vector<Point3> points{Point3{0.0, 0.0, 0.0}};
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        points.emplace_back(radius(i) * std::cos(t), radius(i) * std::sin(t), 0.0);
    }
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        points.emplace_back(radius(i) * std::cos(t), radius(i) * std::sin(t), height(i));
    }
    std::vector<std::vector<std::int32_t>> faces;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const std::int32_t bi = 1 + i, bj = 1 + j, ti = 1 + n + i, tj = 1 + n + j;
        faces.push_back({0, bj, bi});
        faces.push_back({bi, bj, tj});
        faces.push_back({bi, tj, ti});
    }
    Tube tube{makeMesh(points, faces), {}};
    // The wall's boundary edges run t(i+1) -> t(i).
    for (int i = n - 1; i >= 0; --i) tube.top.push_back(1 + n + i);
    return tube;
}

// Every undirected edge has exactly two faces and every directed edge occurs
// once: the surface is closed and consistently oriented.
::testing::AssertionResult closedAndOriented(const Facetta::PolyHedronI& mesh) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> directed;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        for (std::size_t k = 0; k < ids.size(); ++k) ++directed[{ids[k], ids[(k + 1) % ids.size()]}];
    }
    for (const auto& [edge, count] : directed) {
        if (count != 1) return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " used " << count << " times";
        if (!directed.count({edge.second, edge.first}))
            return ::testing::AssertionFailure() << "boundary edge " << edge.first << "-" << edge.second;
    }
    return ::testing::AssertionSuccess();
}

double signedVolume(const Facetta::PolyHedronI& mesh) {
    double volume = 0.0;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        Point3 p[4];
        for (std::size_t k = 0; k < ids.size(); ++k) mesh.getCoordinatesOfPoint(ids[k], p[k]);
        for (std::size_t k = 1; k + 1 < ids.size(); ++k) volume += p[0].dot(p[k].cross(p[k + 1])) / 6.0;
    }
    return volume;
}

std::unique_ptr<Facetta::PolyLoopI> loopOf(Facetta::PolyHedronI* mesh, const std::vector<std::int32_t>& ids) {
    return std::unique_ptr<Facetta::PolyLoopI>(Facetta::PolyLineFactory::createPolyLoop(mesh, ids));
}

struct HoleCase {
    int corners;
    double star;      // inner radius of every second corner (1 keeps the polygon convex)
    double amplitude; // wave of the ring's height
    int waves;
};

class HoleFillShapes : public ::testing::TestWithParam<HoleCase> {};

TEST_P(HoleFillShapes, PatchClosesTheTube) {
    const HoleCase c = GetParam();
    const double height = 2.0;
    Tube tube = makeTube(
        c.corners, [&](int i) { return i % 2 ? c.star : 1.0; },
        [&](int i) { return height + c.amplitude * std::sin(2.0 * std::numbers::pi * c.waves * i / c.corners); });
    const int faceCountBefore = tube.mesh->getNumberOfFaces();
    auto loop = loopOf(tube.mesh.get(), tube.top);
    std::vector<std::int32_t> newFaces;
    ASSERT_EQ(PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), false, false, false, &newFaces, 0.0), 0);

    EXPECT_EQ(static_cast<int>(newFaces.size()), c.corners - 2);
    EXPECT_EQ(tube.mesh->getNumberOfFaces(), faceCountBefore + c.corners - 2);
    EXPECT_TRUE(closedAndOriented(*tube.mesh));
    for (std::int32_t f : newFaces) {
        Point3 normal;
        double area = 0.0;
        ASSERT_EQ(tube.mesh->getNormalOfFace(f, normal, &area), 0);
        EXPECT_GT(area, 1e-9) << "face " << f;
        EXPECT_GT(normal[2], 0.0) << "face " << f << " folds over";
    }
    if (c.amplitude == 0.0) {
        // A flat cap: the tube's volume is the polygon's area times the height.
        // Every wedge joins a corner at radius 1 and one at radius star.
        const double expected = c.corners * 0.5 * c.star * std::sin(2.0 * std::numbers::pi / c.corners) * height;
        EXPECT_NEAR(signedVolume(*tube.mesh), expected, 1e-9 * expected);
    } else {
        EXPECT_GT(signedVolume(*tube.mesh), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, HoleFillShapes,
                         ::testing::Values(HoleCase{5, 1.0, 0.0, 0}, HoleCase{6, 1.0, 0.0, 0}, HoleCase{12, 1.0, 0.0, 0},
                                           HoleCase{33, 1.0, 0.0, 0}, HoleCase{50, 1.0, 0.0, 0},
                                           HoleCase{8, 0.5, 0.0, 0}, HoleCase{24, 0.6, 0.0, 0},
                                           HoleCase{50, 0.7, 0.0, 0}, HoleCase{5, 1.0, 0.3, 1},
                                           HoleCase{16, 1.0, 0.3, 2}, HoleCase{31, 1.0, 0.4, 3},
                                           HoleCase{50, 1.0, 0.25, 4}, HoleCase{40, 0.8, 0.2, 5}));

// Large holes share the triangulation table among threads in tiles: the patch
// is the one a single thread finds (97 corners leave a part tile at the edge).
TEST(HoleFill, LargeHoleIsFilledAlikeOnOneThreadAndOnMany) {
    std::vector<std::vector<std::int32_t>> patches[2];
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(FacettaQueryTest::setOmpThreads(run == 0 ? 1 : 4));
        Tube tube = makeTube(
            97, [](int i) { return i % 2 ? 0.8 : 1.0; },
            [](int i) { return 2.0 + 0.3 * std::sin(2.0 * std::numbers::pi * 5 * i / 97); });
        auto loop = loopOf(tube.mesh.get(), tube.top);
        std::vector<std::int32_t> newFaces;
        ASSERT_EQ(PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), false, false, false, &newFaces, 0.0), 0);
        EXPECT_TRUE(closedAndOriented(*tube.mesh));
        std::vector<std::int32_t> ids;
        for (std::int32_t f : newFaces) {
            tube.mesh->getVerticesOfFace(f, ids, true);
            patches[run].push_back(ids);
        }
    }
    EXPECT_EQ(patches[0].size(), 95u);
    EXPECT_EQ(patches[0], patches[1]);
}

TEST(HoleFill, ReverseFlagTakesTheLoopTheOtherWayRound) {
    Tube tube = makeTube(7, [](int) { return 1.0; }, [](int) { return 1.0; });
    std::vector<std::int32_t> ascending(tube.top.rbegin(), tube.top.rend());
    auto loop = loopOf(tube.mesh.get(), ascending);
    ASSERT_EQ(PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), true, false, false, nullptr, 0.0), 0);
    EXPECT_TRUE(closedAndOriented(*tube.mesh));
    EXPECT_NEAR(signedVolume(*tube.mesh), 7 * 0.5 * std::sin(2.0 * std::numbers::pi / 7), 1e-12);
}

TEST(HoleFill, LoopFromAnotherMeshObjectWithTheSameNumbering) {
    Tube tube = makeTube(9, [](int) { return 1.0; }, [](int) { return 1.0; });
    MeshPtr copy(Facetta::PolyHedronFactory::createPolyHedron(*tube.mesh, true));
    auto loop = loopOf(copy.get(), tube.top);
    std::vector<std::int32_t> newFaces;
    ASSERT_EQ(PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), false, false, false, &newFaces, 0.0), 0);
    EXPECT_EQ(newFaces.size(), 7u);
    EXPECT_TRUE(closedAndOriented(*tube.mesh));
    EXPECT_EQ(copy->getNumberOfFaces(), 27);
}

TEST(HoleFill, TriangleAndTooShortLoops) {
    MeshPtr mesh = makeMesh({Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{0, 1, 0}}, {});
    auto triangle = loopOf(mesh.get(), {0, 1, 2});
    std::vector<std::int32_t> newFaces{99};
    ASSERT_EQ(PolyHedronOperator::fillHole(mesh.get(), triangle.get(), false, false, false, &newFaces, 0.0), 0);
    ASSERT_EQ(newFaces.size(), 1u);
    // Positions 0, 2, 1: the new triangle runs against the loop.
    EXPECT_EQ(ids(*mesh->getPointerOfFace(newFaces[0])), (std::array<std::int32_t, 4>{0, 2, 1, 1}));

    auto pair = loopOf(mesh.get(), {0, 1});
    newFaces = {99};
    EXPECT_EQ(PolyHedronOperator::fillHole(mesh.get(), pair.get(), false, false, false, &newFaces, 0.0), -9);
    EXPECT_EQ(newFaces, std::vector<std::int32_t>{99});

    std::unique_ptr<Facetta::PolyHoleFillerI> filler(Facetta::createHoleFiller());
    filler->execute();
    EXPECT_EQ(filler->getStatus(), -1);
}

TEST(HoleFill, FlatConvexLoopWithoutNeighboursTakesTheFanOfLeastAspect) {
    // A square: both diagonals give the same area; equal aspect too, so the
    // first candidate stays. A long rectangle with a bump shows the area rule.
    MeshPtr mesh = makeMesh({Point3{0, 0, 0}, Point3{4, 0, 0}, Point3{4, 1, 0}, Point3{2, 1.5, 0}, Point3{0, 1, 0}}, {});
    auto loop = loopOf(mesh.get(), {0, 1, 2, 3, 4});
    std::vector<std::int32_t> newFaces;
    ASSERT_EQ(PolyHedronOperator::fillHole(mesh.get(), loop.get(), false, false, false, &newFaces, 0.0), 0);
    ASSERT_EQ(newFaces.size(), 3u);
    double total = 0.0;
    for (std::int32_t f : newFaces) {
        Point3 normal;
        double area = 0.0;
        mesh->getNormalOfFace(f, normal, &area);
        total += area;
        EXPECT_LT(normal[2], 0.0); // against the counter-clockwise loop
    }
    EXPECT_NEAR(total, 4.0 + 0.5 * 4.0 * 0.5, 1e-12);
}

TEST(HoleFill, WeightOrderPrefersFlatContinuationThenArea) {
    using Facetta::HoleFillWeight;
    HoleFillWeight flat{-1.0, 5.0, 1.0, 0.0, 1};
    HoleFillWeight folded{1.0, 1.0, 1.0, 0.0, 1};
    EXPECT_TRUE(folded.isWorseThan(flat, false));
    EXPECT_FALSE(flat.isWorseThan(folded, false));
    HoleFillWeight smaller{-1.0, 4.0, 9.0, 0.0, 1};
    EXPECT_TRUE(flat.isWorseThan(smaller, false));
    // Areas equal within the ratio: the smaller mean aspect wins.
    HoleFillWeight sameArea{-1.0, 5.0 * (1.0 - 1e-7), 2.0, 0.0, 1};
    EXPECT_FALSE(flat.isWorseThan(sameArea, false));
    HoleFillWeight betterAspect{-1.0, 5.0 * (1.0 + 1e-7), 0.5, 0.0, 1};
    EXPECT_TRUE(flat.isWorseThan(betterAspect, false));
    // A direction outranks folds.
    HoleFillWeight aligned{1.0, 9.0, 1.0, 0.1, 1};
    HoleFillWeight across{-1.0, 1.0, 1.0, 0.9, 1};
    EXPECT_TRUE(across.isWorseThan(aligned, true));

    EXPECT_DOUBLE_EQ(Facetta::PolyHoleFiller::dihedralMeasure(1.0, false), -1.0);
    EXPECT_DOUBLE_EQ(Facetta::PolyHoleFiller::dihedralMeasure(-1.0, false), 1.0);
    EXPECT_DOUBLE_EQ(Facetta::PolyHoleFiller::dihedralMeasure(0.5, true), 0.0);
    EXPECT_DOUBLE_EQ(Facetta::PolyHoleFiller::dihedralMeasure(0.999, true), -1.0);
    EXPECT_DOUBLE_EQ(Facetta::PolyHoleFiller::dihedralMeasure(0.123, false), -0.12);
}

TEST(HoleFill, EdgeWithTwoFacesIsAvoided) {
    // A fan of three triangles around vertex 0; filling the loop 1..4 must not
    // reuse the diagonal 1-3 that already has two faces... here the only
    // diagonals are 1-3 and 2-4; 1-3 carries two faces.
    MeshPtr mesh = makeMesh({Point3{0, 0, 1}, Point3{1, 0, 0}, Point3{0, 1, 0}, Point3{-1, 0, 0}, Point3{0, -1, 0},
                             Point3{0, 0, -1}},
                            {{1, 3, 0}, {3, 1, 5}});
    auto loop = loopOf(mesh.get(), {1, 2, 3, 4});
    std::vector<std::int32_t> newFaces;
    ASSERT_EQ(PolyHedronOperator::fillHole(mesh.get(), loop.get(), false, false, false, &newFaces, 0.0), 0);
    ASSERT_EQ(newFaces.size(), 2u);
    for (std::int32_t f : newFaces) {
        const auto rec = ids(*mesh->getPointerOfFace(f));
        const bool has1 = std::count(rec.begin(), rec.begin() + 3, 1) > 0;
        const bool has3 = std::count(rec.begin(), rec.begin() + 3, 3) > 0;
        EXPECT_FALSE(has1 && has3) << "face " << f << " uses the full edge 1-3";
    }
}

TEST(HoleFill, StopRequestsLeaveNoFaces) {
    for (int calls : {0, 5}) {
        Tube tube = makeTube(12, [](int) { return 1.0; }, [](int) { return 1.0; });
        FacettaTestSinks::StopAfter sink(calls);
        Facetta::setPolyProgressManager(&sink);
        auto loop = loopOf(tube.mesh.get(), tube.top);
        std::vector<std::int32_t> newFaces{7};
        const int status = PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), false, false, false, &newFaces, 0.0);
        Facetta::setPolyProgressManager(nullptr);
        EXPECT_EQ(status, 256) << calls;
        EXPECT_EQ(newFaces, std::vector<std::int32_t>{7});
        EXPECT_EQ(tube.mesh->getNumberOfFaces(), 36);
    }
}

TEST(HoleFill, SeparatePatchMeshLeavesTheSourceAlone) {
    Tube tube = makeTube(6, [](int) { return 1.0; }, [](int) { return 1.0; });
    auto loop = loopOf(tube.mesh.get(), tube.top);
    std::unique_ptr<Facetta::PolyHoleFillerI> filler(Facetta::createHoleFiller());
    filler->setLoop(loop.get(), false);
    filler->setOutputType(1);
    filler->execute();
    ASSERT_EQ(filler->getStatus(), 0);
    EXPECT_EQ(tube.mesh->getNumberOfFaces(), 18);
    Facetta::PolyHedronI* raw = nullptr;
    filler->getPolyHedron(&raw);
    MeshPtr patch(raw);
    ASSERT_TRUE(patch);
    EXPECT_NE(patch.get(), tube.mesh.get());
    EXPECT_EQ(patch->getNumberOfFaces(), 4);
    EXPECT_EQ(patch->getPointCloudI()->getNumberOfEffectivePoints(), 6);
    Facetta::PolyHedronI* again = nullptr;
    filler->getPolyHedron(&again);
    EXPECT_EQ(again, patch.get());
}

TEST(HoleFill, PatchTakesTheSingleMaterialAround) {
    Tube tube = makeTube(6, [](int) { return 1.0; }, [](int) { return 1.0; });
    Facetta::FaceAttributeU material{};
    material.iValue = 3;
    ASSERT_EQ(tube.mesh->enableAttribute(Facetta::eFaceAttrMaterial, &material), 0);
    auto loop = loopOf(tube.mesh.get(), tube.top);
    std::vector<std::int32_t> newFaces;
    ASSERT_EQ(PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), false, false, false, &newFaces, 0.0), 0);
    for (std::int32_t f : newFaces) {
        Facetta::FaceAttributeU value{};
        ASSERT_EQ(tube.mesh->getAttribute(f, Facetta::eFaceAttrMaterial, value, true), 0);
        EXPECT_EQ(value.iValue, 3);
    }
    // Two materials around the hole: filled, but the transfer is incomplete.
    Tube mixed = makeTube(6, [](int) { return 1.0; }, [](int) { return 1.0; });
    ASSERT_EQ(mixed.mesh->enableAttribute(Facetta::eFaceAttrMaterial, &material), 0);
    material.iValue = 4;
    ASSERT_EQ(mixed.mesh->setAttribute(2, Facetta::eFaceAttrMaterial, material, true), 0);
    auto mixedLoop = loopOf(mixed.mesh.get(), mixed.top);
    EXPECT_EQ(PolyHedronOperator::fillHole(mixed.mesh.get(), mixedLoop.get(), false, false, false, nullptr, 0.0), 2);
    EXPECT_TRUE(closedAndOriented(*mixed.mesh));
}

} // namespace
