#include <flexora/ConstraintStorage.h>
#include <flexora/PHSScalarFieldFunctionT.h>

#include <gtest/gtest.h>

#include "LogLines.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace Flexora;
using FlexoraTest::logLines;
using P3 = Numerix::PointT<double, 3>;

namespace {

G3SourceInfoS g3Source(double base)
{
    G3SourceInfoS r;
    double* raw = &r.point[0];
    for (int i = 0; i < 30; ++i) raw[i] = base + i;
    return r;
}

G3TargetInfoS g3Target(double base)
{
    G3TargetInfoS r;
    double* raw = &r.point[0];
    for (int i = 0; i < 13; ++i) raw[i] = base + i;
    return r;
}

bool allZero(const double* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (v[i] != 0.0) return false;
    return true;
}

} // namespace

TEST(FlexoraConstraintStorage, EmptyStorage)
{
    auto s = ConstraintStorage::createUnique();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getNumberOfConstraints(), 0);
    EXPECT_EQ(s->getNumberOfG0Constraints(), 0);
    EXPECT_EQ(s->getNumberOfG3Constraints(), 0);
    std::vector<std::int32_t> ids{7};
    s->getG0ConstraintIds(ids);
    EXPECT_TRUE(ids.empty());
    Numerix::AABBT<double, 3> box(P3(1, 1, 1), P3(2, 2, 2));
    s->getSourceBoundaryBox(box);
    EXPECT_TRUE(allZero(&box.getMin()[0], 3));
    EXPECT_TRUE(allZero(&box.getMax()[0], 3));
    const std::vector<std::wstring> expected{L"--- begin ConstraintStorage log ---",
                                             L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", L"<constraint_body>",
                                             L"</constraint_body>", L"--- end ConstraintStorage log ---"};
    EXPECT_EQ(logLines(*s), expected);

    ConstraintStorageI* raw = ConstraintStorage::create();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->getNumberOfConstraints(), 0);
    delete raw;
}

TEST(FlexoraConstraintStorage, MixedOrdersCountsIdsAndDump)
{
    auto s = ConstraintStorage::createUnique();
    std::int32_t id0 = -1, id3 = -1;
    s->addG0Constraint(P3(1, 2, 3), P3(1.5, 2.25, -3.125), &id0);
    s->addG3Constraint(g3Source(100), g3Target(200), &id3);
    EXPECT_EQ(id0, 0);
    EXPECT_EQ(id3, 1);
    EXPECT_EQ(s->getNumberOfConstraints(), 2);
    EXPECT_EQ(s->getNumberOfG0Constraints(), 2);
    EXPECT_EQ(s->getNumberOfG1Constraints(), 1);
    EXPECT_EQ(s->getNumberOfG2Constraints(), 1);
    EXPECT_EQ(s->getNumberOfG3Constraints(), 1);
    std::vector<std::int32_t> ids;
    s->getG0ConstraintIds(ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1}));
    for (auto getter : {&ConstraintStorageI::getG1ConstraintIds, &ConstraintStorageI::getG2ConstraintIds,
                        &ConstraintStorageI::getG3ConstraintIds}) {
        (s.get()->*getter)(ids);
        EXPECT_EQ(ids, (std::vector<std::int32_t>{1}));
    }

    const std::vector<std::wstring> expected{
        L"--- begin ConstraintStorage log ---",
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        L"<constraint_body>",
        L"\t<constraint type=\"displace\" weight=\"1.0000\">",
        L"\t\t<before>",
        L"\t\t\t<point x=\"1.0000\" y=\"2.0000\" z=\"3.0000\"/>",
        L"\t\t</before>",
        L"\t\t<after>",
        L"\t\t\t<point x=\"1.5000\" y=\"2.2500\" z=\"-3.1250\"/>",
        L"\t\t</after>",
        L"\t</constraint>",
        L"</constraint_body>",
        L"--- end ConstraintStorage log ---"};
    EXPECT_EQ(logLines(*s), expected);
}

TEST(FlexoraConstraintStorage, DumpOfG1ShowsVectors)
{
    auto s = ConstraintStorage::createUnique();
    G1SourceInfoS src{P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};
    G1TargetInfoS tgt{P3(0, 0, 1), P3(0, 0, -1)};
    s->addG1Constraint(src, tgt, nullptr);
    const auto lines = logLines(*s);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[6], L"\t\t\t<u_vector x=\"1.0000\" y=\"0.0000\" z=\"0.0000\"/>");
    EXPECT_EQ(lines[7], L"\t\t\t<v_vector x=\"0.0000\" y=\"1.0000\" z=\"0.0000\"/>");
    EXPECT_EQ(lines[11], L"\t\t\t<normal_vector x=\"0.0000\" y=\"0.0000\" z=\"-1.0000\"/>");
}

// Getters of an order copy that order's prefix from any constraint of that
// order or higher and refuse lower orders and unknown ids.
TEST(FlexoraConstraintStorage, PrefixGettersAndRefusedOrders)
{
    auto s = ConstraintStorage::createUnique();
    s->addG0Constraint(P3(9, 9, 9), P3(8, 8, 8), nullptr);
    s->addG3Constraint(g3Source(100), g3Target(200), nullptr);

    G2SourceInfoS s2;
    G2TargetInfoS t2;
    ASSERT_TRUE(s->getG2Constraint(1, s2, t2));
    for (int i = 0; i < 18; ++i) EXPECT_EQ((&s2.point[0])[i], 100 + i);
    for (int i = 0; i < 9; ++i) EXPECT_EQ((&t2.point[0])[i], 200 + i);
    G3SourceInfoS s3;
    G3TargetInfoS t3;
    ASSERT_TRUE(s->getG3Constraint(1, s3, t3));
    EXPECT_EQ(s3.thirdOrder[11], 129);
    EXPECT_EQ(t3.thirdOrder[3], 212);
    P3 a, b;
    ASSERT_TRUE(s->getG0Constraint(1, a, b));
    EXPECT_EQ(a[2], 102);
    EXPECT_EQ(b[0], 200);

    // Refused: lower order, unknown ids. Outputs stay untouched.
    G1SourceInfoS s1{P3(-1, -1, -1), P3(), P3()};
    G1TargetInfoS t1{P3(-2, -2, -2), P3()};
    EXPECT_FALSE(s->getG1Constraint(0, s1, t1));
    EXPECT_FALSE(s->getG2Constraint(0, s2, t2));
    EXPECT_FALSE(s->getG3Constraint(0, s3, t3));
    for (std::int32_t bad : {-1, 2, 1000}) {
        EXPECT_FALSE(s->getG0Constraint(bad, a, b));
        EXPECT_FALSE(s->getG1Constraint(bad, s1, t1));
    }
    EXPECT_EQ(s1.point[0], -1);
    EXPECT_EQ(t1.point[0], -2);

    // getConstraint copies the record of the constraint's own order.
    std::int32_t kind = -5;
    G3SourceInfoS full = g3Source(-50);
    G3TargetInfoS fullT = g3Target(-50);
    ASSERT_TRUE(s->getConstraint(0, &kind, full, fullT));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(full.point[0], 9);
    EXPECT_EQ(full.uVector[0], -47); // beyond the G0 record: untouched
    ASSERT_TRUE(s->getConstraint(1, &kind, full, fullT));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(full.thirdOrder[0], 118);
    kind = -5;
    EXPECT_FALSE(s->getConstraint(2, &kind, full, fullT));
    EXPECT_EQ(kind, -5);
}

TEST(FlexoraConstraintStorage, CheckedReferencesFallBackToZeroRecords)
{
    auto s = ConstraintStorage::createUnique();
    s->addG0Constraint(P3(1, 1, 1), P3(2, 2, 2), nullptr);
    s->addG1Constraint(G1SourceInfoS{P3(3, 3, 3), P3(4, 4, 4), P3(5, 5, 5)},
                       G1TargetInfoS{P3(6, 6, 6), P3(7, 7, 7)}, nullptr);
    for (std::int32_t id : {-1, 2, 0}) { // outside the table, or a G0 constraint
        EXPECT_TRUE(allZero(&s->referG1Source(id, true)->point[0], 9)) << id;
        EXPECT_TRUE(allZero(&s->referG1Target(id, true)->point[0], 6)) << id;
        EXPECT_TRUE(allZero(&s->referG3Source(id, true)->point[0], 30)) << id;
    }
    EXPECT_TRUE(allZero(&s->referG2Target(1, true)->point[0], 9));
    EXPECT_EQ((*s->referG0Source(1, true))[0], 3);
    EXPECT_EQ((*s->referG0Target(0, false))[0], 2);
    EXPECT_EQ(s->referG1Source(1, false)->vVector[1], 5);
    EXPECT_EQ(s->referG1Target(1, true)->normal[2], 7);
    EXPECT_TRUE(allZero(&(*s->referG0Source(-1, true))[0], 3));
}

TEST(FlexoraConstraintStorage, PointsGroupedByOrderAndBox)
{
    auto s = ConstraintStorage::createUnique();
    s->addG1Constraint(G1SourceInfoS{P3(1, 0, 0), P3(), P3()}, G1TargetInfoS{P3(10, 0, 0), P3()}, nullptr);
    s->addG0Constraint(P3(2, -3, 0), P3(20, 0, 0), nullptr);
    s->addG1Constraint(G1SourceInfoS{P3(3, 0, 5), P3(), P3()}, G1TargetInfoS{P3(30, 0, 0), P3()}, nullptr);
    std::vector<P3> src, tgt{P3(1, 1, 1)};
    s->getSourcePoints(src);
    s->getTargetPoints(tgt);
    ASSERT_EQ(src.size(), 3u);
    ASSERT_EQ(tgt.size(), 3u);
    EXPECT_EQ(src[0][0], 2);
    EXPECT_EQ(src[1][0], 1);
    EXPECT_EQ(src[2][0], 3);
    EXPECT_EQ(tgt[0][0], 20);
    EXPECT_EQ(tgt[1][0], 10);
    EXPECT_EQ(tgt[2][0], 30);
    Numerix::AABBT<double, 3> box;
    s->getSourceBoundaryBox(box);
    EXPECT_EQ(box.getMin()[0], 1);
    EXPECT_EQ(box.getMin()[1], -3);
    EXPECT_EQ(box.getMax()[0], 3);
    EXPECT_EQ(box.getMax()[2], 5);
}

TEST(FlexoraConstraintStorage, ClearRestartsIds)
{
    auto s = ConstraintStorage::createUnique();
    s->addG0Constraint(P3(), P3(), nullptr);
    s->addG3Constraint(g3Source(0), g3Target(0), nullptr);
    s->clear();
    EXPECT_EQ(s->getNumberOfConstraints(), 0);
    EXPECT_EQ(s->getNumberOfG3Constraints(), 0);
    std::int32_t id = -1;
    s->addG1Constraint(G1SourceInfoS{}, G1TargetInfoS{}, &id);
    EXPECT_EQ(id, 0);
    s->addG0Constraint(P3(), P3(), &id);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(s->getNumberOfG1Constraints(), 1);
}

TEST(FlexoraPHSScalarField, ValuesAndStatuses)
{
    PHSScalarFieldFunctionT<double, 3> f({P3(0, 0, 0)}, {1.0});
    EXPECT_EQ(f.getInputDimension(), 3);
    EXPECT_EQ(f.getOutputDimension(), 1);
    double x[3] = {2, 0, 0};
    double v = -1;
    EXPECT_EQ(f.evaluate(x, &v), 0);
    EXPECT_NEAR(v, 4 * std::log(2.0), 1e-14);
    double c[3] = {0, 0, 0};
    EXPECT_EQ(f.evaluate(c, &v), 0);
    EXPECT_EQ(v, 0.0); // the centre itself adds nothing

    std::vector<double> out{5, 5};
    EXPECT_EQ(f.evaluate(std::vector<double>{0, 0, 1}, out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], 0.0); // 1^2 ln 1
    out = {5};
    EXPECT_EQ(f.evaluate(std::vector<double>{1, 2}, out), -3);
    EXPECT_EQ(out[0], 5);

    PHSScalarFieldFunctionT<double, 3> two({P3(0, 0, 0), P3(3, 0, 0)}, {2.0, -1.0});
    double y[3] = {1, 0, 0};
    two.evaluate(y, &v);
    EXPECT_NEAR(v, 2 * 0.0 - 4 * std::log(2.0), 1e-14);

    PHSScalarFieldFunctionT<double, 3> none({}, {});
    none.evaluate(y, &v);
    EXPECT_EQ(v, 0.0);

    EXPECT_THROW((PHSScalarFieldFunctionT<double, 3>({P3(), P3()}, {1.0})), std::bad_exception);
}
