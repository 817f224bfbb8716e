// The ear-clipping boolean as a whole: options, statuses, progress, section
// choice and the solids of union, difference and intersection.

#include "PolyBooleanFixtures.h"

#include <gtest/gtest.h>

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
