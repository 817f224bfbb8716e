#include <flexora/ConstraintRecords.h>

#include <gtest/gtest.h>


using namespace Flexora;

// A higher-order record starts with the record of the order below, so callers
// may read it through either type.
TEST(FlexoraConstraintRecords, HigherOrderStartsWithLowerOrder)
{
    G3SourceInfoS s;
    s.point = {1, 2, 3};
    s.uVector = {4, 5, 6};
    s.secondOrder[0] = 7;
    s.thirdOrder[11] = 8;
    const double* raw = &s.point[0];
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[3], 4);
    EXPECT_EQ(raw[9], 7);
    EXPECT_EQ(raw[29], 8);
    const G1SourceInfoS& g1 = s;
    EXPECT_EQ(g1.uVector[2], 6);
}
