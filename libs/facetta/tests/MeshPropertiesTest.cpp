#include "OmpThreads.h"
#include "PropertyTestShapes.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyPropertyI.h>
#include <facetta/PolyShellI.h>

#include <numerix/LogCapture.h>

#include <dlfcn.h>

#include <memory>

namespace {

using namespace proptest;
using Facetta::PolyPropertyI;
using Facetta::PolyPropertyS;
namespace PMP = CGAL::Polygon_mesh_processing;

// --- against CGAL -------------------------------------------------------

struct ClosedCase {
    const char* name;
    Shape shape;
    int shells;
};

class ClosedMeshVersusCgal : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedMeshVersusCgal, VolumeAreaAndCentreAgree) {
    const ClosedCase& c = GetParam();
    MeshPtr mesh = c.shape.mesh();
    const CgalMesh sm = c.shape.cgal();
    const double volume = PMP::volume(sm), area = PMP::area(sm);
    const Point3 centroid = toPoint(PMP::centroid(sm));

    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 0);
    EXPECT_TRUE(r.isSolid);
    EXPECT_EQ(r.numberOfShells, c.shells);
    EXPECT_EQ(r.numberOfFaces, static_cast<int>(c.shape.faces.size()));
    EXPECT_TRUE(r.boundaryLoops.empty());
    EXPECT_TRUE(r.lids.empty());
    EXPECT_TRUE(near(r.volume, volume, 1e-12));
    EXPECT_TRUE(near(r.area, area, 1e-12));
    const double scale = r.size[0] + r.size[1] + r.size[2];
    EXPECT_TRUE(near(r.gravityCenter, centroid, 1e-12, scale));
    EXPECT_TRUE(near(PolyPropertyI::getGravityCenter(*mesh), centroid, 1e-12, scale));

    // The per-shell records add up to the same figures.
    std::vector<PolyPropertyS> shells;
    ASSERT_EQ(calculator(*mesh)->calculate(shells), 0);
    ASSERT_EQ(static_cast<int>(shells.size()), c.shells);
    double sum = 0.0;
    for (const PolyPropertyS& s : shells) sum += s.volume;
    EXPECT_TRUE(near(sum, volume, 1e-12));
}

INSTANTIATE_TEST_SUITE_P(
    MeshProperties, ClosedMeshVersusCgal,
    ::testing::Values(ClosedCase{"sphere", sphere(1.3, 4, Point3(0.3, -0.2, 0.5)), 1},
                      ClosedCase{"torus", torus(2.0, 0.7, 48, 24, Point3(-1.0, 0.5, 2.0)), 1},
                      ClosedCase{"twoCubes", cube(1.0).add(cube(2.0, Point3(3, 0.5, -1))), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A sphere with a cap cut away (one loop) and a torus with two cuts (two
// loops): volume plus lid volume is the volume of the mesh closed by the lids.
TEST(MeshProperties, LidsCloseHolesLikeCgal) {
    const Shape capped = sphere(1.0, 3, Point3(0.2, 0.1, -0.3))
                             .without([](const Point3& a, const Point3& b, const Point3& c) {
                                 return a[2] + b[2] + c[2] > 3 * (-0.3 + 0.75);
                             });
    const Shape cut = torus(2.0, 0.6, 32, 16, Point3(0, 0, 0))
                          .without([](const Point3& a, const Point3& b, const Point3& c) {
                              // Two rings of whole quadrangles: two tubes, four loops.
                              const double angle = std::atan2(a[1] + b[1] + c[1], a[0] + b[0] + c[0]);
                              return std::abs(angle) < 0.15 || std::abs(angle) > std::numbers::pi - 0.15;
                          });
    for (const Shape* shape : {&capped, &cut}) {
        MeshPtr mesh = shape->mesh();
        for (bool perShell : {false, true}) {
            PolyPropertyS r;
            Calculator calc = calculator(*mesh);
            if (perShell) {
                std::vector<PolyPropertyS> records;
                ASSERT_EQ(calc->calculate(records), 0);
            }
            ASSERT_EQ(calc->calculate(r), 1);
            EXPECT_FALSE(r.isSolid);
            ASSERT_FALSE(r.boundaryLoops.empty());
            ASSERT_EQ(r.lids.size(), r.boundaryLoops.size());
            const CgalMesh closed = closedByLids(*shape, r.boundaryLoops, r.lids);
            ASSERT_TRUE(CGAL::is_closed(closed));
            EXPECT_EQ(r.boundaryLoops.size(), shape == &capped ? 1u : 4u);
            EXPECT_TRUE(near(r.volume + r.totalLidVolume, PMP::volume(closed), 1e-9));
            EXPECT_TRUE(near(r.area, PMP::area(shape->cgal()), 1e-12));
            for (const auto& lid : r.lids) EXPECT_TRUE(lid.enclosesCenter);
        }
    }
}

// --- edge cases ---------------------------------------------------------

struct EdgeCase {
    const char* name;
    Shape shape;
    int result;
    double volume, area, lidVolume, lidArea;
    Point3 gravity, surface;
    std::size_t loops;
};

class MeshPropertyCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MeshPropertyCases, Figures) {
    const EdgeCase& c = GetParam();
    MeshPtr mesh = c.shape.mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), c.result);
    EXPECT_EQ(r.isSolid, c.result == 0);
    EXPECT_NEAR(r.volume, c.volume, 1e-12);
    EXPECT_NEAR(r.area, c.area, 1e-12);
    EXPECT_TRUE(near(r.gravityCenter, c.gravity, 1e-12, 1.0));
    EXPECT_TRUE(near(r.surfaceCenter, c.surface, 1e-12, 1.0));
    EXPECT_EQ(r.boundaryLoops.size(), c.loops);
    EXPECT_EQ(r.lids.size(), c.loops);
    EXPECT_NEAR(r.totalLidVolume, c.lidVolume, 1e-12);
    EXPECT_NEAR(r.totalLidArea, c.lidArea, 1e-12);
    EXPECT_EQ(r.pointCloud, mesh->getPointCloudI());
    for (const auto& lid : r.lids) EXPECT_TRUE(lid.enclosesCenter);
}

Shape reversed(Shape s) {
    for (auto& f : s.faces) std::swap(f[1], f[2]);
    return s;
}

// A single square given as one quadrangle: only its first triangle counts.
Shape quadrangle() {
    Shape s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    s.faces = {{0, 1, 2, 3}};
    return s;
}

const Point3 kHalf(0.5, 0.5, 0.5);
// Area centre of the open cube: five unit squares.
const Point3 kOpenSurface(0.5, 0.5, 0.4);

INSTANTIATE_TEST_SUITE_P(
    MeshProperties, MeshPropertyCases,
    ::testing::Values(
        EdgeCase{"unitCube", cube(), 0, 1.0, 6.0, 0.0, 0.0, kHalf, kHalf, 0},
        // The lid over the missing top completes the volume.
        EdgeCase{"cubeWithoutTop", openCube(), 1, 5.0 / 6.0, 5.0, 1.0 / 6.0, 1.0, kOpenSurface, kOpenSurface, 1},
        // Faces turned inwards: the lid's volume and so its area are negative.
        EdgeCase{"invertedCubeWithoutTop", reversed(openCube()), 1, -5.0 / 6.0, 5.0, -1.0 / 6.0, -1.0, kOpenSurface,
                 kOpenSurface, 1},
        EdgeCase{"quadrangle", quadrangle(), 1, 0.0, 0.5, 0.0, 1.0, Point3(2.0 / 3, 1.0 / 3, 0),
                 Point3(2.0 / 3, 1.0 / 3, 0), 1},
        // Centred on the origin: the centres cancel to exactly 0.
        EdgeCase{"centredCube", cube(2.0, Point3(-1, -1, -1)), 0, 8.0, 24.0, 0.0, 0.0, Point3(), Point3(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshProperties, CentresThatCancelAreExactlyZero) {
    MeshPtr mesh = cube(2.0, Point3(-1, -1, -1)).mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.gravityCenter[k], 0.0);
        EXPECT_EQ(r.surfaceCenter[k], 0.0);
    }
}

TEST(MeshProperties, UnitCubeBoxAndEdges) {
    MeshPtr mesh = cube().mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 0);
    EXPECT_EQ(r.box.getMin(), Point3(0, 0, 0));
    EXPECT_EQ(r.box.getMax(), Point3(1, 1, 1));
    EXPECT_EQ(r.size, Point3(1, 1, 1));
    EXPECT_EQ(r.numberOfEdges, 18);
    EXPECT_NEAR(r.meanEdgeLength, (12 + 6 * std::sqrt(2.0)) / 18, 1e-14);
    EXPECT_NEAR(r.maxEdgeLength, std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(r.minEdgeLength, 1.0, 1e-14);
    EXPECT_EQ(r.numberOfFaces, 12);
    EXPECT_EQ(r.numberOfShells, 1);
    EXPECT_TRUE(r.openEdges.empty());
    EXPECT_EQ(r.referencePoint, kHalf);
}

TEST(MeshProperties, OpenCubeLoopRunsAlongTheMissingTop) {
    MeshPtr mesh = openCube().mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 1);
    ASSERT_EQ(r.boundaryLoops.size(), 1u);
    std::vector<std::int32_t> ids = r.boundaryLoops[0];
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{4, 5, 6, 7}));
    EXPECT_TRUE(near(r.lids[0].center, Point3(0.5, 0.5, 1.0), 1e-12, 1.0));
    EXPECT_NEAR(std::abs(r.lids[0].normal[2]), 1.0, 1e-12);
    EXPECT_NEAR(r.volume + r.totalLidVolume, 1.0, 1e-12);
}

// Two cubes of edges 1 and 2: sums, volume-weighted centre, edge means
// weighted by the edge counts, one record per shell.
TEST(MeshProperties, TwoCubesCombine) {
    MeshPtr mesh = cube(1.0).add(cube(2.0, Point3(3, 0, 0))).mesh();
    Calculator calc = calculator(*mesh);
    PolyPropertyS r;
    ASSERT_EQ(calc->calculate(r), 0);
    EXPECT_EQ(r.numberOfShells, 2);
    EXPECT_EQ(r.numberOfFaces, 24);
    EXPECT_EQ(r.numberOfEdges, 36);
    EXPECT_NEAR(r.volume, 9.0, 1e-12);
    EXPECT_NEAR(r.area, 30.0, 1e-12);
    EXPECT_TRUE(near(r.gravityCenter, (kHalf + Point3(4, 1, 1) * 8.0) / 9.0, 1e-12, 1.0));
    EXPECT_EQ(r.surfaceCenter, Point3());
    EXPECT_EQ(r.referencePoint, Point3());
    const double unitMean = (12 + 6 * std::sqrt(2.0)) / 18;
    EXPECT_NEAR(r.meanEdgeLength, 1.5 * unitMean, 1e-12);
    EXPECT_NEAR(r.maxEdgeLength, 2 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(r.minEdgeLength, 1.0, 1e-12);
    EXPECT_EQ(r.box.getMax(), Point3(5, 2, 2));
    EXPECT_EQ(r.size, Point3(5, 2, 2));

    std::vector<PolyPropertyS> shells;
    ASSERT_EQ(calc->calculate(shells), 0);
    ASSERT_EQ(shells.size(), 2u);
    std::sort(shells.begin(), shells.end(), [](const auto& a, const auto& b) { return a.volume < b.volume; });
    EXPECT_NEAR(shells[0].volume, 1.0, 1e-12);
    EXPECT_NEAR(shells[1].volume, 8.0, 1e-12);
    EXPECT_TRUE(near(shells[1].gravityCenter, Point3(4, 1, 1), 1e-12, 1.0));
    EXPECT_EQ(shells[1].referencePoint, Point3(4, 1, 1));
    EXPECT_EQ(shells[0].numberOfEdges, 18);
}

// An open shell makes the combination open: area-weighted surface centre.
TEST(MeshProperties, OpenShellMakesTheCombinationOpen) {
    Shape s = openCube();
    s.add(cube(1.0, Point3(3, 0, 0)));
    MeshPtr mesh = s.mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 1);
    EXPECT_EQ(r.numberOfShells, 2);
    EXPECT_NEAR(r.area, 11.0, 1e-12);
    const Point3 expected = (kOpenSurface * 5.0 + Point3(3.5, 0.5, 0.5) * 6.0) / 11.0;
    EXPECT_TRUE(near(r.surfaceCenter, expected, 1e-12, 1.0));
    EXPECT_EQ(r.gravityCenter, r.surfaceCenter);
    EXPECT_EQ(r.boundaryLoops.size(), 1u);
    EXPECT_EQ(r.lids.size(), 1u);
    EXPECT_NEAR(r.totalLidVolume + 5.0 / 6.0, 1.0, 1e-12);
}

// --- caching, stopping, failures ---------------------------------------

TEST(MeshProperties, SecondCallsReturnTheCache) {
    MeshPtr mesh = cube(1.0).add(cube(1.0, Point3(2, 0, 0))).mesh();
    for (bool shellsFirst : {false, true}) {
        Calculator calc = calculator(*mesh);
        RecordingSink first;
        PolyPropertyS whole;
        std::vector<PolyPropertyS> shells;
        if (shellsFirst)
            ASSERT_EQ(calc->calculate(shells, &first), 0);
        else
            ASSERT_EQ(calc->calculate(whole, &first), 0);
        EXPECT_GT(first.calls(), 0);

        // Neither call reaches a checkpoint again.
        RecordingSink second;
        PolyPropertyS again;
        std::vector<PolyPropertyS> shellsAgain;
        ASSERT_EQ(calc->calculate(again, &second), 0);
        ASSERT_EQ(calc->calculate(shellsAgain, &second), 0);
        EXPECT_EQ(second.calls(), 0);
        EXPECT_NEAR(again.volume, 2.0, 1e-12);
        EXPECT_EQ(shellsAgain.size(), 2u);
    }
}

TEST(MeshProperties, OneShellMeshCachesItsRecordForBothCalls) {
    MeshPtr mesh = cube().mesh();
    Calculator calc = calculator(*mesh);
    PolyPropertyS whole;
    ASSERT_EQ(calc->calculate(whole), 0);
    RecordingSink sink;
    std::vector<PolyPropertyS> shells;
    ASSERT_EQ(calc->calculate(shells, &sink), 0);
    EXPECT_EQ(sink.calls(), 0);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].volume, whole.volume);
}

TEST(MeshProperties, CheckpointsRiseToNinety) {
    MeshPtr mesh = cube().mesh();
    RecordingSink sink;
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r, &sink), 0);
    EXPECT_EQ(sink.percents(), (std::vector<int>{10, 20, 30, 50, 80, 90}));
}

// A stop at the first checkpoint gives 256 and leaves nothing cached: the
// next call computes again from the start.
TEST(MeshProperties, StopAtFirstCheckpointCachesNothing) {
    struct StopCase {
        const char* name;
        Shape shape;
    };
    for (const StopCase& c : {StopCase{"oneShell", cube()}, StopCase{"twoShells", cube().add(cube(1, Point3(2, 0, 0)))}}) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = c.shape.mesh();
        for (bool perShell : {false, true}) {
            Calculator calc = calculator(*mesh);
            RecordingSink stop(0);
            PolyPropertyS r;
            r.volume = 5.0;
            std::vector<PolyPropertyS> records(3);
            const int status = perShell ? calc->calculate(records, &stop) : calc->calculate(r, &stop);
            EXPECT_EQ(status, 256);
            EXPECT_EQ(stop.calls(), 1);
            EXPECT_TRUE(stop.percents().empty());
            if (!perShell) {
                EXPECT_EQ(r.box, kEmptyBox);
            }
            EXPECT_TRUE(perShell ? records.empty() : r.volume == 0.0);

            RecordingSink again;
            ASSERT_EQ(calc->calculate(r, &again), 0);
            EXPECT_FALSE(again.percents().empty());
            EXPECT_EQ(again.percents().front(), 10);
            EXPECT_NEAR(r.volume, c.shape.points.size() == 8 ? 1.0 : 2.0, 1e-12);
        }
    }
}

// A stop seen inside the shell loop (serial, so that thread 0 runs every shell).
TEST(MeshProperties, StopInsideTheShellLoop) {
    Shape many;
    for (int i = 0; i < 40; ++i) many.add(cube(0.5, Point3(i, 0, 0)));
    MeshPtr mesh = many.mesh();
    using GetThreads = int (*)();
    auto getThreads = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
    ASSERT_TRUE(getThreads);
    const int threads = getThreads();
    ASSERT_TRUE(FacettaQueryTest::setOmpThreads(1));
    Calculator calc = calculator(*mesh);
    RecordingSink stop(1);
    std::vector<PolyPropertyS> records;
    const int status = calc->calculate(records, &stop);
    RecordingSink full;
    const int next = calc->calculate(records, &full);
    FacettaQueryTest::setOmpThreads(threads);
    EXPECT_EQ(status, 256);
    EXPECT_EQ(next, 0);
    ASSERT_EQ(records.size(), 40u);
    // 40 shells: progress every 4th shell, ending at 10 + 80 * 37 / 40.
    EXPECT_EQ(full.percents().front(), 10);
    EXPECT_EQ(full.percents().back(), 84);
    for (const PolyPropertyS& r : records) EXPECT_NEAR(r.volume, 0.125, 1e-12);
}

TEST(MeshProperties, ManyShellsInParallelMatchTheSum) {
    Shape many;
    for (int i = 0; i < 64; ++i) many.add(sphere(0.4, 1, Point3(i, 0.5 * (i % 3), 0)));
    many.add(sphere(3.0, 4, Point3(0, 10, 0)));  // large enough for parallel face passes inside
    MeshPtr mesh = many.mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 0);
    EXPECT_EQ(r.numberOfShells, 65);
    EXPECT_TRUE(near(r.volume, PMP::volume(many.cgal()), 1e-12));
    EXPECT_TRUE(near(r.gravityCenter, toPoint(PMP::centroid(many.cgal())), 1e-12, 60.0));
}

TEST(MeshProperties, EmptyInputsFail) {
    MeshPtr mesh = FacettaMeshTest::makeMesh({}, {});
    Calculator calc = calculator(*mesh);
    PolyPropertyS r;
    r.volume = 3.0;
    EXPECT_EQ(calc->calculate(r), -9);
    EXPECT_EQ(r.volume, 0.0);
    EXPECT_EQ(r.box, kEmptyBox);
    std::vector<PolyPropertyS> records(2);
    EXPECT_EQ(calc->calculate(records), -9);
    EXPECT_TRUE(records.empty());

    PolyPropertyS combined;
    combined.area = 4.0;
    EXPECT_EQ(PolyPropertyI::combineProperty({}, combined), -9);
    EXPECT_EQ(combined.area, 0.0);
    EXPECT_EQ(combined.box, kEmptyBox);
    EXPECT_EQ(PolyPropertyI::getGravityCenter(*mesh), Point3());
}

TEST(MeshProperties, GivenShells) {
    MeshPtr mesh = cube(1.0).add(cube(2.0, Point3(3, 0, 0))).mesh();
    std::vector<Facetta::PolyShellI*> found;
    ASSERT_EQ(mesh->getShells(found), 0);
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::unique_ptr<Facetta::PolyShellI>> owned(found.begin(), found.end());

    // One shell of two: only that shell is measured.
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<Facetta::PolyShellI*> one{found[i]};
        PolyPropertyS r;
        ASSERT_EQ(calculator(*mesh)->calculate(r, nullptr, &one), 0);
        EXPECT_EQ(r.numberOfShells, 1);
        EXPECT_EQ(r.numberOfFaces, 12);
        const double v = found[i]->getVolume();
        EXPECT_NEAR(r.volume, v, 1e-12);
    }

    // An empty shell fails its calculation: the whole call fails and keeps nothing.
    std::unique_ptr<Facetta::PolyShellI> empty(Facetta::PolyShellI::createPolyShell(mesh.get(), {}, false));
    std::vector<Facetta::PolyShellI*> withEmpty{found[0], empty.get()};
    Calculator calc = calculator(*mesh);
    std::vector<PolyPropertyS> records;
    EXPECT_EQ(calc->calculate(records, nullptr, &withEmpty), -9);
    EXPECT_TRUE(records.empty());
    PolyPropertyS r;
    EXPECT_EQ(calc->calculate(r, nullptr, &withEmpty), -9);
    EXPECT_EQ(r.box, kEmptyBox);
    ASSERT_EQ(calc->calculate(records), 0);
    EXPECT_EQ(records.size(), 2u);

    // A shell of another mesh is refused.
    MeshPtr other = cube().mesh();
    std::vector<Facetta::PolyShellI*> foreign{found[0]};
    EXPECT_EQ(calculator(*other)->calculate(r, nullptr, &foreign), -1);
}

TEST(MeshProperties, GravityCenterAlone) {
    MeshPtr closed = cube(2.0, Point3(1, 2, 3)).mesh();
    EXPECT_TRUE(near(PolyPropertyI::getGravityCenter(*closed), Point3(2, 3, 4), 1e-12, 1.0));
    MeshPtr open = openCube().mesh();
    EXPECT_TRUE(near(PolyPropertyI::getGravityCenter(*open), kOpenSurface, 1e-12, 1.0));
}

TEST(MeshProperties, ResetKeepsTheCloudAndEmptiesTheRest) {
    MeshPtr mesh = openCube().mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 1);
    PolyPropertyS copy = r;
    EXPECT_EQ(copy.boundaryLoops, r.boundaryLoops);
    r.reset();
    EXPECT_EQ(r.pointCloud, mesh->getPointCloudI());
    EXPECT_EQ(r.box, kEmptyBox);
    EXPECT_TRUE(r.boundaryLoops.empty() && r.lids.empty() && r.openEdges.empty());
    EXPECT_FALSE(r.isSolid);
    EXPECT_EQ(r.volume, 0.0);
    EXPECT_FALSE(r.isComputed());
    EXPECT_TRUE(copy.isComputed());
    EXPECT_EQ(copy.lids.size(), 1u);
}

// The traced lines of an open mesh of two shells, down to the id dumps.
TEST(MeshProperties, TraceLines) {
    Shape s = openCube();
    s.add(cube(1.0, Point3(3, 0, 0)));
    MeshPtr mesh = s.mesh();
    Numerix::LogCapture capture("Facetta::PolyProperty*,Facetta::PolyPropertyI::*,Facetta::PolyPropertyS::*", 0);
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(r), 1);
    EXPECT_TRUE(capture.contains(L"enter calculateProperty for PolyHedron."));
    EXPECT_TRUE(capture.contains(L"enter calculateShellProperty."));
    EXPECT_TRUE(capture.contains(L"\tarea= 5, vol= 0.833333333333, openShell"));
    EXPECT_TRUE(capture.contains(L"\tgx= 3.5, gy= 0.5, gz= 0.5"));
    EXPECT_TRUE(capture.contains(L"combineProperty: area= 11, vol= 1.83333333333, openShell"));
    EXPECT_TRUE(capture.contains(L"combineProperty: face= 22, shell= 2, loop= 1, openBnd= 0, pcloud="));
    EXPECT_TRUE(capture.contains(L"openEdges{}"));
    EXPECT_TRUE(capture.contains(L"boundary[0] ("));
    EXPECT_TRUE(capture.contains(L"lidArea= (1.000000)"));
    EXPECT_TRUE(capture.contains(L"bndGc= {(0.500000 0.500000 1.000000)}"));
    EXPECT_TRUE(capture.contains(L"exit PolyPropertyS::lidVolume. area= 1, vol= 0.166667"));
}

} // namespace
