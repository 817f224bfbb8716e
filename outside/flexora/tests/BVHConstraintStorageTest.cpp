#include "bvh/BVHConstraintStorage.h"

#include <flexora/ConstraintStorage.h>
#include <flexora/TPSDeformer.h>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;

namespace {

// A deformation that moves every point by a fixed offset (or fails).
class ShiftFunction final : public VolumeFunctionI {
public:
    explicit ShiftFunction(P3 offset, bool fail = false) : m_offset(offset), m_fail(fail) {}
    bool evalPoint(const P3& x, P3& out) const override
    {
        if (m_fail) return false;
        out = x + m_offset;
        return true;
    }
    bool evalPoint(const double x[3], double out[3]) const override
    {
        P3 o;
        const bool ok = evalPoint(P3(x), o);
        o.copyTo(out);
        return ok;
    }
    bool canEvalDeriv1() const override { return false; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const P3&, const P3&, P3&) const override { return false; }
    bool evalDeriv1(const double*, const double*, double*) const override { return false; }
    bool evalDeriv2(const P3&, const P3&, const P3&, P3&) const override { return false; }
    bool evalDeriv2(const double*, const double*, const double*, double*) const override { return false; }
    bool isValid() const override { return true; }

private:
    P3 m_offset;
    bool m_fail;
};

BVHConstraintStorage& impl(BVHConstraintStorageI& s)
{
    return dynamic_cast<BVHConstraintStorage&>(s);
}

// Ten sources on the x axis; displacement 2 moves farthest.
std::unique_ptr<BVHConstraintStorageI> tenOnAxis(const std::vector<double>* stiffness = nullptr)
{
    std::vector<P3> sources, targets;
    for (int i = 0; i < 10; ++i) {
        sources.emplace_back(i, 0, 0);
        targets.emplace_back(i, i == 2 ? 1.0 : 0.1, 0);
    }
    return std::unique_ptr<BVHConstraintStorageI>(
        createBVHConstraintStorage(sources, targets, std::vector<double>(10, 0.01), stiffness));
}

} // namespace

TEST(FlexoraBVHConstraintStorage, TreeShapesByCostRule)
{
    auto s = tenOnAxis();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->create(), 0);
    const auto& nodes = impl(*s).nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].members, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(nodes[0].left, 1);
    EXPECT_EQ(nodes[0].right, 2);
    EXPECT_EQ(nodes[1].members, (std::vector<std::int32_t>{6, 7, 8, 9})); // above the split value 5
    EXPECT_EQ(nodes[2].members, (std::vector<std::int32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(nodes[1].depth, 1);
    Numerix::AABBT<double, 3> box;
    s->getBoundaryBox(box);
    EXPECT_EQ(box.getMax()[0], 9);

    // Surface areas of a flat box are zero: no split is comparable.
    s->setCostType(2);
    s->create();
    ASSERT_EQ(impl(*s).nodes().size(), 1u);
    EXPECT_EQ(impl(*s).nodes()[0].members.size(), 10u);

    // All sources identical.
    std::unique_ptr<BVHConstraintStorageI> same(
        createBVHConstraintStorage(std::vector<P3>(7, P3(1, 2, 3)), std::vector<P3>(7, P3()), 0.1, -1.0));
    ASSERT_TRUE(same);
    same->create();
    ASSERT_EQ(impl(*same).nodes().size(), 1u);
    EXPECT_EQ(impl(*same).nodes()[0].members.size(), 7u);
}

// A split that leaves one side empty makes the node a leaf.
TEST(FlexoraBVHConstraintStorage, OneSidedSplitBecomesLeaf)
{
    std::vector<P3> sources;
    for (int i = 0; i < 20; ++i) sources.emplace_back(i < 10 ? 0.0 : 1.0, 0, 0);
    std::unique_ptr<BVHConstraintStorageI> s(
        createBVHConstraintStorage(sources, sources, std::vector<double>(20, 0.1), nullptr));
    Numerix::LogCapture capture("Flexora::BVHConstraintStorage::createBVHConstraint", 0);
    s->create();
    EXPECT_TRUE(capture.contains(L"parent to child."));
    ASSERT_EQ(impl(*s).nodes().size(), 1u);
    EXPECT_EQ(impl(*s).nodes()[0].members.size(), 20u);
}

TEST(FlexoraBVHConstraintStorage, InitialLevelsAndUnbuiltTree)
{
    auto s = tenOnAxis();
    std::vector<P3> src{P3(5, 5, 5)}, tgt{P3(5, 5, 5)};
    // Before create there is no root to start from.
    EXPECT_EQ(s->getInitialConstraints(src, tgt, 1, false), -3);
    bool passed = false;
    BVHEvaluationResultS worst;
    EXPECT_EQ(s->evaluteAndGetConstraints(src, tgt, worst, passed, ShiftFunction(P3()), false), -3);
    EXPECT_EQ(src.size(), 1u);
    Numerix::AABBT<double, 3> box(P3(1, 1, 1), P3(2, 2, 2));
    s->getBoundaryBox(box);
    EXPECT_EQ(box.getMax()[0], 0);

    s->create();
    ASSERT_EQ(s->getInitialConstraints(src, tgt, 0, false), 0);
    EXPECT_TRUE(src.empty());
    ASSERT_EQ(s->getInitialConstraints(src, tgt, 1, false), 0);
    ASSERT_EQ(src.size(), 1u);
    EXPECT_EQ(src[0][0], 2); // the root's representative
    auto storage = ConstraintStorage::createUnique();
    ASSERT_EQ(s->getInitialConstraints(*storage, 2, false), 0);
    EXPECT_EQ(storage->getNumberOfConstraints(), 10);

    // A root leaf hands out everything at depth 1.
    auto t = tenOnAxis();
    t->setCostType(2);
    t->create();
    ASSERT_EQ(t->getInitialConstraints(src, tgt, 1, false), 0);
    EXPECT_EQ(src.size(), 10u);
}

TEST(FlexoraBVHConstraintStorage, SymmetryPlane)
{
    const std::vector<P3> sources{P3(0.2, 0, 0), P3(0.3, 1, 0), P3(2, 0, 0)};
    const std::vector<P3> targets{P3(0.2, 0, 1), P3(0.3, 1, 1), P3(2, 0, 1)};
    std::unique_ptr<BVHConstraintStorageI> s(createBVHConstraintStorage(sources, targets, 0.01, -1.0));
    s->setSymmetry(true);
    s->setSymmetryPlane(P3(0, 0, 0), P3(1, 0, 0));
    s->create();
    std::vector<P3> src, tgt;
    ASSERT_EQ(s->getInitialConstraints(src, tgt, 5, false), 0);
    const std::vector<P3> expectedSources{P3(0.3, 1, 0), P3(-0.3, 1, 0), P3(2, 0, 0), P3(-2, 0, 0)};
    ASSERT_EQ(src.size(), expectedSources.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(src[i][k], expectedSources[i][k], 1e-15) << i;
    EXPECT_NEAR(tgt[1][0], -0.3, 1e-15);
    EXPECT_EQ(tgt[1][2], 1.0);
}

// A used displacement that keeps missing its tolerance loses stiffness:
// s/2, s/8, s/64, never below the minimum.
TEST(FlexoraBVHConstraintStorage, StiffnessLowering)
{
    const std::vector<P3> sources{P3(0, 0, 0)}, targets{P3(0, 0, 1)};
    const std::vector<double> stiffness{64.0};
    std::unique_ptr<BVHConstraintStorageI> s(
        createBVHConstraintStorage(sources, targets, std::vector<double>{0.1}, &stiffness));
    ASSERT_TRUE(s);
    s->create();
    auto out = ConstraintStorage::createUnique();
    std::vector<double> got;
    ASSERT_EQ(s->getInitialConstraints(*out, got, 1, false), 0);
    EXPECT_EQ(got, std::vector<double>{64.0});
    const ShiftFunction still{P3()};
    BVHEvaluationResultS worst;
    bool passed = true;
    for (double expected : {32.0, 8.0, 1.0}) {
        EXPECT_EQ(s->evaluteAndGetConstraints(*out, got, worst, passed, still, false), 0);
        EXPECT_FALSE(passed);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], expected);
    }
    EXPECT_DOUBLE_EQ(worst.error, 1.0);
    EXPECT_EQ(worst.target[2], 1.0);
    EXPECT_EQ(worst.deformed[2], 0.0);
    EXPECT_FALSE(s->setMinimumStiffness(-1));
    ASSERT_TRUE(s->setMinimumStiffness(0.75));
    s->evaluteAndGetConstraints(*out, got, worst, passed, still, false);
    EXPECT_EQ(got[0], 0.75);
    // At the minimum nothing changes any more: errors with no update give 1.
    EXPECT_EQ(s->evaluteAndGetConstraints(*out, got, worst, passed, still, false), 1);
    EXPECT_EQ(got[0], 0.75);
}

TEST(FlexoraBVHConstraintStorage, StiffnessListsAndBrokenInput)
{
    const std::vector<P3> sources{P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};
    const std::vector<double> errors(3, 0.1), shortList(2, 1.0);
    EXPECT_EQ(createBVHConstraintStorage(sources, sources, errors, &shortList), nullptr);
    EXPECT_EQ(createBVHConstraintStorage(sources, std::vector<P3>(2), errors, nullptr), nullptr);
    EXPECT_EQ(createBVHConstraintStorage({}, {}, std::vector<double>{}, nullptr), nullptr);
    auto empty = ConstraintStorage::createUnique();
    EXPECT_EQ(createBVHConstraintStorage(*empty, 0.1, 1.0), nullptr);
    EXPECT_EQ(createBVHConstraintStorage(sources, sources, 0.1, 1.0) == nullptr, false);

    // Without stiffness values the stiffness forms refuse and hand out nothing.
    std::unique_ptr<BVHConstraintStorageI> plain(createBVHConstraintStorage(sources, sources, errors, nullptr));
    plain->create();
    auto out = ConstraintStorage::createUnique();
    std::vector<double> stiffness{7.0};
    BVHEvaluationResultS worst;
    bool passed = false;
    EXPECT_EQ(plain->getInitialConstraints(*out, stiffness, 1, false), -3);
    EXPECT_EQ(plain->evaluteAndGetConstraints(*out, stiffness, worst, passed, ShiftFunction(P3()), false), -3);
    EXPECT_EQ(stiffness, std::vector<double>{7.0});
    EXPECT_EQ(out->getNumberOfConstraints(), 0);

    // With them the same calls report each constraint's stiffness.
    const std::vector<double> given{1.0, 2.0, 3.0};
    std::unique_ptr<BVHConstraintStorageI> stiff(createBVHConstraintStorage(sources, sources, errors, &given));
    stiff->create();
    ASSERT_EQ(stiff->getInitialConstraints(*out, stiffness, 1, false), 0);
    EXPECT_EQ(stiffness, given);
    ASSERT_EQ(stiff->evaluteAndGetConstraints(*out, stiffness, worst, passed, ShiftFunction(P3()), false), 0);
    EXPECT_TRUE(passed);
    EXPECT_EQ(stiffness, given);
    EXPECT_EQ(worst.error, 0.0);

    // A failing deformation aborts the evaluation.
    EXPECT_EQ(stiff->evaluteAndGetConstraints(*out, worst, passed, ShiftFunction(P3(), true), true), -50);

    // From a constraint storage, in id order.
    auto cs = ConstraintStorage::createUnique();
    for (const P3& p : sources) cs->addG0Constraint(p, p + P3(0, 0, 1), nullptr);
    std::unique_ptr<BVHConstraintStorageI> fromStorage(createBVHConstraintStorage(*cs, errors, nullptr));
    ASSERT_TRUE(fromStorage);
    EXPECT_EQ(impl(*fromStorage).displacements()[1].target[2], 1.0);
    EXPECT_EQ(impl(*fromStorage).displacements()[1].squaredError, 1.0);
}

// After a stiffness was lowered, neighbours pull each other's stiffness
// towards the weighted mean, never above their own value.
TEST(FlexoraBVHConstraintStorage, StiffnessSmoothingOverNeighbours)
{
    const std::vector<P3> sources{P3(0, 0, 0), P3(1, 0, 0)};
    const std::vector<P3> targets{P3(0, 0, 1), P3(1, 0, 0)};
    const std::vector<std::vector<std::int32_t>> neighbours{{1}, {0, 7}}; // 7: no such displacement
    const std::vector<double> stiffness{8.0, 8.0};
    std::unique_ptr<BVHConstraintStorageI> s(
        createBVHConstraintStorage(sources, targets, neighbours, std::vector<double>(2, 0.1), &stiffness));
    ASSERT_TRUE(s);
    s->create();
    auto out = ConstraintStorage::createUnique();
    std::vector<double> got;
    s->getInitialConstraints(*out, got, 1, false);
    BVHEvaluationResultS worst;
    bool passed = true;
    ASSERT_EQ(s->evaluteAndGetConstraints(*out, got, worst, passed, ShiftFunction{P3()}, false), 0);
    ASSERT_EQ(got.size(), 2u);
    // Displacement 0 failed once (weight 6, stiffness 4); displacement 1 has weight 1.
    double expected = 8.0;
    for (int pass = 0; pass < 5; ++pass) expected = (expected + 6 * 4.0) / 7;
    EXPECT_EQ(got[0], 4.0);
    EXPECT_NEAR(got[1], expected, 1e-12);
}

// Without stiffness, errors only at used displacements leave nothing to add:
// status 1, not passed.
TEST(FlexoraBVHConstraintStorage, ErrorsOnlyAtUsedDisplacements)
{
    auto s = tenOnAxis();
    s->setCostType(2); // one leaf
    s->create();
    std::vector<P3> src, tgt;
    s->getInitialConstraints(src, tgt, 1, false);
    BVHEvaluationResultS worst;
    bool passed = true;
    EXPECT_EQ(s->evaluteAndGetConstraints(src, tgt, worst, passed, ShiftFunction(P3()), false), 1);
    EXPECT_FALSE(passed);
    EXPECT_DOUBLE_EQ(worst.error, 1.0); // displacement 2
    EXPECT_EQ(src.size(), 10u);
}

// The refinement loop with the thin-plate solver ends with every
// displacement within its tolerance while using only part of them.
TEST(FlexoraBVHConstraintStorage, RefinementLoopWithThinPlateSolver)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<P3> sources, targets;
    for (int i = 0; i < 400; ++i) {
        const P3 p(u(rng), u(rng), u(rng));
        sources.push_back(p);
        targets.push_back(p + P3(0.1 * std::sin(p[1]), 0.05 * p[0] * p[0], 0.02));
    }
    const double tolerance = 1e-3;
    std::unique_ptr<BVHConstraintStorageI> bvh(createBVHConstraintStorage(sources, targets, tolerance, -1.0));
    ASSERT_EQ(bvh->create(), 0);
    auto selection = ConstraintStorage::createUnique();
    ASSERT_EQ(bvh->getInitialConstraints(*selection, 3, false), 0);
    TPSDeformer solver;
    bool passed = false;
    std::unique_ptr<VolumeFunctionI> f;
    for (int round = 0; round < 60 && !passed; ++round) {
        ASSERT_GE(selection->getNumberOfConstraints(), 3);
        ASSERT_EQ(solver.solve(*selection, std::vector<double>(selection->getNumberOfConstraints(), 0.0), f), 0);
        BVHEvaluationResultS worst;
        ASSERT_EQ(bvh->evaluteAndGetConstraints(*selection, worst, passed, *f, false), 0);
    }
    ASSERT_TRUE(passed);
    EXPECT_LT(selection->getNumberOfConstraints(), 400);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        P3 out;
        f->evalPoint(sources[i], out);
        EXPECT_LE((out - targets[i]).length(), tolerance) << i;
    }
}

TEST(FlexoraBVHConstraintStorage, Snapout)
{
    auto s = tenOnAxis();
    s->create();
    Numerix::LogCapture capture(nullptr, 0);
    s->log(GetLogger(), eLogLevelInfo);
    const auto lines = capture.texts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"--- begin snapout BVHConstraintStorage ---");
    EXPECT_EQ(lines[1], L"\t--- begin snapout m_stDsplcA. size=10 ---");
    EXPECT_EQ(lines[2], L"\t\tindex = 0, use = 0, error = 0.0100, stiffness = 0.0000, number of fail = 0, before "
                        L"point=0.0000, 0.0000, 0.0000, after point=0.0000, 0.1000, 0.0000");
    EXPECT_TRUE(capture.contains(L"\t\tindex = 0, use = 0, depth = 0, left node index = 1, right node index = 2"));
    EXPECT_EQ(lines.back(), L"--- end snapout BVHConstraintStorage ---");
}
