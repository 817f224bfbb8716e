// The ear-clipping boolean as a whole: options, statuses, progress, section
// choice and the solids of union, difference and intersection.

#include "PolyBooleanFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace booltest;

struct OperationCase {
    const char* name;
    int operation;
    double volume;
};

TEST(PolyBooleanSolids, OverlappingBoxes) {
    const MeshData a = box(Point3(0, 0, 0), Point3(1, 1, 1));
    const MeshData b = box(Point3(0.5, 0.3, 0.2), Point3(1.5, 1.3, 1.2));
    const double overlap = 0.5 * 0.7 * 0.8;
    for (const OperationCase& c : {OperationCase{"union", 0, 2.0 - overlap}, OperationCase{"difference", 1, 1.0 - overlap},
                                   OperationCase{"intersection", 2, overlap}}) {
        SCOPED_TRACE(c.name);
        const BoolRun run = runBoolean(a, b, c.operation);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        EXPECT_NEAR(signedVolume(*run.result), c.volume, 1e-9 * c.volume);
    }
}

} // namespace

namespace {

TEST(PolyBooleanSolids, SubdividedBoxesAndOriginCrossings) {
    struct Pair {
        const char* name;
        MeshData a, b;
        double va, vb, overlap;
    };
    const std::vector<Pair> pairs{
        {"3x3 cells", box(Point3(0, 0, 0), Point3(1, 1, 1), 3), box(Point3(0.45, 0.31, 0.27), Point3(1.45, 1.31, 1.27), 2),
         1.0, 1.0, 0.55 * 0.69 * 0.73},
        // Sections through points with zero coordinates: the box about the
        // origin meets the other on the plane z = 0.
        {"zero coordinates", box(Point3(-1, -1, -1), Point3(1, 1, 1), 1), box(Point3(0.5, -0.3, 0), Point3(2, 0.4, 0.7), 1),
         8.0, 1.5 * 0.7 * 0.7, 0.5 * 0.7 * 0.7},
    };
    for (const Pair& p : pairs)
        for (const OperationCase& c : {OperationCase{"union", 0, p.va + p.vb - p.overlap},
                                       OperationCase{"difference", 1, p.va - p.overlap},
                                       OperationCase{"intersection", 2, p.overlap}}) {
            SCOPED_TRACE(std::string(p.name) + " " + c.name);
            const BoolRun run = runBoolean(p.a, p.b, c.operation);
            ASSERT_EQ(run.status, 0);
            ASSERT_TRUE(run.result);
            EXPECT_TRUE(closedAndOriented(*run.result));
            EXPECT_NEAR(signedVolume(*run.result), c.volume, 1e-9 * c.volume);
        }
}

// The seam weld joins operand vertices within half the tolerance of the seam;
// the curved solids use a tolerance well below their edge lengths.
TEST(PolyBooleanSolids, OffsetSpheresKeepTheVolumeIdentity) {
    const MeshData a = surftest::icoSphere(1.0, 3);
    const MeshData b = surftest::moved(surftest::icoSphere(0.8, 3), Point3(0.3, 0.7, 0.2), 0.37, Point3(0.71, 0.23, 0.19));
    const double va = signedVolume(*a.build()), vb = signedVolume(*b.build());
    double volumes[3] = {0, 0, 0};
    for (int operation = 0; operation < 3; ++operation) {
        SCOPED_TRACE(operation);
        const BoolRun run = runBoolean(a, b, operation, 0.001);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        volumes[operation] = signedVolume(*run.result);
        EXPECT_GT(volumes[operation], 0.0);
    }
    EXPECT_NEAR(volumes[0] + volumes[2], va + vb, 1e-9 * (va + vb));
    EXPECT_NEAR(volumes[1] + volumes[2], va, 1e-9 * va);
}

TEST(PolyBooleanSolids, TorusMinusCylinder) {
    const MeshData ring = torus(2.0, 0.6, 40, 20);
    const MeshData drill = cylinder(2.03, 0.05, 0.3, -1.5, 1.7, 24);
    const double whole = signedVolume(*ring.build());
    double volumes[3] = {0, 0, 0};
    for (int operation : {1, 2}) {
        SCOPED_TRACE(operation);
        const BoolRun run = runBoolean(ring, drill, operation, 0.001);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        volumes[operation] = signedVolume(*run.result);
        EXPECT_GT(volumes[operation], 0.0);
    }
    EXPECT_NEAR(volumes[1] + volumes[2], whole, 1e-9 * whole);
    EXPECT_LT(volumes[1], whole);
}

} // namespace
