#include "deform/IncrementalTPSDeformer.h"

#include <flexora/ConstraintStorage.h>

#include <platform/ChildProcess.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;
namespace fs = std::filesystem;

P3 bend(const P3& p) {
    return P3(p[0] + 0.3 * std::sin(2 * p[1]), p[1] + 0.2 * p[0] * p[2], p[2] - 0.25 * std::cos(p[0] + p[1]));
}

// A 5 x 5 x 3 grid in [-1, 1]^3 and its bent image. The tree opens all of
// so few constraints at once; a loose starting stiffness (the smoothing of the
// fit) makes the first fits miss, so the loop has to soften and repeat.
struct Displacements {
    std::vector<P3> before, after;
    std::vector<double> tolerance, stiffness;
    explicit Displacements(double tol = 0.01, double stiff = 0.5, P3 (*map)(const P3&) = bend) {
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                for (int k = 0; k < 3; ++k) {
                    const P3 p(-1 + 0.5 * i, -1 + 0.5 * j, -1 + 1.0 * k);
                    before.push_back(p);
                    after.push_back(map(p));
                }
        tolerance.assign(before.size(), tol);
        stiffness.assign(before.size(), stiff);
    }
};

// scipy's thin-plate RBFInterpolator (linear polynomial) of the displacements
// of `work` with `smoothing`, at `points`; empty with a skip reason when scipy
// cannot run.
std::vector<P3> scipyThinPlate(const ConstraintStorageI& work, const std::vector<double>& smoothing,
                               const std::vector<P3>& points, std::string& reason) {
    const fs::path python = "/usr/bin/python3";
    if (!fs::exists(python)) {
        reason = "no python3";
        return {};
    }
    const fs::path folder = fs::temp_directory_path() / ("facetta-itps-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path input = folder / "in.txt", output = folder / "out.txt";
    const int n = work.getNumberOfConstraints();
    {
        std::ofstream out(input);
        out.precision(17);
        out << n << ' ' << points.size() << " 1 3\n";
        for (int i = 0; i < n; ++i) {
            const P3& b = *work.referG0Source(i, true);
            out << b[0] << ' ' << b[1] << ' ' << b[2] << '\n';
        }
        for (int i = 0; i < n; ++i) {
            const P3 d = *work.referG0Target(i, true) - *work.referG0Source(i, true);
            out << d[0] << ' ' << d[1] << ' ' << d[2] << '\n';
        }
        for (double s : smoothing) out << s << '\n';
        for (const P3& p : points) out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    Platform::ChildProcess child;
    Platform::ChildProcess::Options options;
    options.hidden = true;
    int exitCode = -1;
    std::vector<P3> values;
    if (child.start(python, {FLEXORA_TEST_SCRIPT_DIR "/rbf_reference.py", input.string(), output.string()},
                    options) != Platform::ChildProcess::Ok ||
        child.wait(exitCode) != Platform::ChildProcess::Ok) {
        reason = "python3 did not run";
    } else if (exitCode == 77) {
        reason = "scipy is not installed";
    } else if (exitCode != 0) {
        ADD_FAILURE() << "reference script failed with " << exitCode;
    } else {
        std::ifstream in(output);
        for (std::size_t i = 0; i < points.size(); ++i) {
            P3 v;
            in >> v[0] >> v[1] >> v[2];
            values.push_back(v);
        }
        if (!in) ADD_FAILURE() << "unreadable reference output";
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return values;
}

struct Sink final : ProgressManagerI {
    int stopAt = -1; // stop on this check (0 = first)
    int checks = 0;
    std::vector<int> reported;
    void updateProgress(int percent) override { reported.push_back(percent); }
    bool checkStopRequest() override { return checks++ == stopAt; }
};

std::unique_ptr<IncrementalTPSDeformer> makeDeformer() {
    std::unique_ptr<IncrementalTPSDeformer> d(static_cast<IncrementalTPSDeformer*>(IncrementalTPSDeformer::create()));
    EXPECT_TRUE(d);
    return d;
}

enum class Overload { Storage, Neighbours, Points };

class IncrementalTPSConverges : public ::testing::TestWithParam<Overload> {};

// On convergence the function is exactly the thin-plate fit of the returned
// work set with the returned stiffness, and meets every tolerance.
TEST_P(IncrementalTPSConverges, MatchesScipyAndMeetsTolerances) {
    const Displacements c;
    auto deformer = makeDeformer();
    ASSERT_TRUE(deformer->setMaxConstraintCount(1000));
    ASSERT_TRUE(deformer->setMinimumStiffness(1e-6));
    std::unique_ptr<ConstraintStorageI> work(ConstraintStorage::create());
    work->addG0Constraint(P3(9, 9, 9), P3(9, 9, 9), nullptr); // must be cleared
    std::vector<double> stiffness{42.0};
    VolumeFunctionI* raw = nullptr;
    Sink sink;
    int status = 0;
    switch (GetParam()) {
    case Overload::Points:
        status = deformer->solve(c.before, c.after, &c.stiffness, c.tolerance, &raw, work.get(), &stiffness, &sink);
        break;
    case Overload::Neighbours: {
        std::vector<std::vector<std::int32_t>> neighbours(c.before.size());
        for (std::size_t i = 0; i < neighbours.size(); ++i)
            for (std::size_t j : {i - 1, i + 1})
                if (j < neighbours.size()) neighbours[i].push_back(static_cast<std::int32_t>(j));
        status = deformer->solve(c.before, c.after, neighbours, &c.stiffness, c.tolerance, &raw, work.get(),
                                 &stiffness, &sink);
        break;
    }
    case Overload::Storage: {
        std::unique_ptr<ConstraintStorageI> input(ConstraintStorage::create());
        for (std::size_t i = 0; i < c.before.size(); ++i) input->addG0Constraint(c.before[i], c.after[i], nullptr);
        status = deformer->solve(*input, &c.stiffness, c.tolerance, &raw, work.get(), &stiffness, &sink);
        break;
    }
    }
    std::unique_ptr<VolumeFunctionI> function(raw);
    ASSERT_EQ(0, status);
    ASSERT_TRUE(function);
    const int used = work->getNumberOfConstraints();
    ASSERT_EQ(static_cast<std::size_t>(used), stiffness.size());
    EXPECT_GT(used, 3);
    EXPECT_LT(*std::min_element(stiffness.begin(), stiffness.end()), 0.5); // softened on the way
    for (std::size_t i = 0; i < c.before.size(); ++i) {
        P3 y;
        ASSERT_TRUE(function->evalPoint(c.before[i], y));
        EXPECT_LE((y - c.after[i]).length(), c.tolerance[i] * (1 + 1e-9)) << i;
    }
    std::vector<P3> probes = c.before;
    probes.push_back(P3(0.13, -0.42, 0.77));
    probes.push_back(P3(-0.9, 0.05, -0.31));
    std::string reason;
    const std::vector<P3> ref = scipyThinPlate(*work, stiffness, probes, reason);
    if (ref.empty() && !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_EQ(probes.size(), ref.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        P3 y;
        ASSERT_TRUE(function->evalPoint(probes[i], y));
        EXPECT_NEAR(0.0, ((y - probes[i]) - ref[i]).length(), 1e-8) << i;
    }
    ASSERT_FALSE(sink.reported.empty());
    EXPECT_EQ(0, sink.reported.front());
}

INSTANTIATE_TEST_SUITE_P(Overloads, IncrementalTPSConverges,
                         ::testing::Values(Overload::Storage, Overload::Neighbours, Overload::Points),
                         [](const ::testing::TestParamInfo<Overload>& i) {
                             return std::string(i.param == Overload::Storage      ? "Storage"
                                                : i.param == Overload::Neighbours ? "Neighbours"
                                                                                  : "Points");
                         });

P3 affine(const P3& p) { return P3(1.1 * p[0] + 0.2 * p[1] + 0.3, p[1] - 0.1 * p[2], 0.9 * p[2] + 0.05 * p[0]); }

struct LimitCase {
    const char* name;
    int maxConstraints;
    std::uint64_t maxIterations;
    int stopAt;              // -1 none
    P3 (*map)(const P3&);
    int status;
    std::vector<int> progress; // reports in order
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class IncrementalTPSLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(IncrementalTPSLimits, StatusOutputAndProgress) {
    const LimitCase& lc = GetParam();
    const Displacements c(0.01, 0.5, lc.map);
    auto deformer = makeDeformer();
    ASSERT_TRUE(deformer->setMaxConstraintCount(lc.maxConstraints));
    ASSERT_TRUE(deformer->setMaxIterationCount(lc.maxIterations));
    Sink sink;
    sink.stopAt = lc.stopAt;
    VolumeFunctionI* raw = nullptr;
    const int status = deformer->solve(c.before, c.after, &c.stiffness, c.tolerance, &raw, nullptr, nullptr, &sink);
    std::unique_ptr<VolumeFunctionI> function(raw);
    EXPECT_EQ(lc.status, status);
    EXPECT_EQ(status >= 0, function != nullptr);
    EXPECT_EQ(lc.progress, sink.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncrementalTPSLimits,
    ::testing::Values(LimitCase{"ConstraintLimitAfterFirstEvaluation", 1, 100, -1, bend, 1, {0, 100}},
                      LimitCase{"OneIterationNotConverged", 1000, 1, -1, bend, 1, {0, 100}},
                      LimitCase{"OneIterationConverged", 1000, 1, -1, affine, 0, {0}},
                      LimitCase{"StopBeforeFirstSolve", 1000, 4, 0, bend, -101, {}},
                      LimitCase{"StopBeforeSecondSolve", 1000, 4, 1, bend, -101, {0}}),
    [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

TEST(IncrementalTPSDeformer, BadInputGivesStatusAndNoOutput) {
    const Displacements c;
    auto deformer = makeDeformer();
    VolumeFunctionI* sentinel = reinterpret_cast<VolumeFunctionI*>(&deformer);
    VolumeFunctionI* raw = sentinel;
    std::vector<P3> shortAfter(c.after.begin(), c.after.end() - 1);
    EXPECT_EQ(-99, deformer->solve(c.before, shortAfter, &c.stiffness, c.tolerance, &raw, nullptr, nullptr, nullptr));
    std::vector<std::vector<std::int32_t>> neighbours(c.before.size());
    EXPECT_EQ(-99, deformer->solve(c.before, shortAfter, neighbours, &c.stiffness, c.tolerance, &raw, nullptr,
                                   nullptr, nullptr));
    EXPECT_EQ(-99, deformer->solve(std::vector<P3>{}, std::vector<P3>{}, &c.stiffness, std::vector<double>{}, &raw,
                                   nullptr, nullptr, nullptr));
    // Without stiffness nothing is selected and the first solve has too few constraints.
    EXPECT_EQ(-3, deformer->solve(c.before, c.after, nullptr, c.tolerance, &raw, nullptr, nullptr, nullptr));
    EXPECT_EQ(-3, deformer->solve(c.before, c.after, &c.stiffness, c.tolerance, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(sentinel, raw);
}

TEST(IncrementalTPSDeformer, SettersRefuseBadValues) {
    auto deformer = makeDeformer();
    EXPECT_EQ(100, deformer->getMaxConstraintCount());
    EXPECT_EQ(0.0, deformer->getMinimumStiffness());
    EXPECT_EQ(100u, deformer->getMaxIterationCount());
    EXPECT_EQ(2, deformer->getDeformMode());
    EXPECT_FALSE(deformer->setMaxConstraintCount(0));
    EXPECT_FALSE(deformer->setMinimumStiffness(-1.0));
    EXPECT_FALSE(deformer->setMaxIterationCount(0));
    EXPECT_EQ(100, deformer->getMaxConstraintCount());
    EXPECT_EQ(0.0, deformer->getMinimumStiffness());
    EXPECT_EQ(100u, deformer->getMaxIterationCount());
    EXPECT_TRUE(deformer->setMaxConstraintCount(5000));
    EXPECT_TRUE(deformer->setMinimumStiffness(10.0));
    EXPECT_TRUE(deformer->setDeformMode(0));
    EXPECT_EQ(5000, deformer->getMaxConstraintCount());
    EXPECT_EQ(10.0, deformer->getMinimumStiffness());
}

} // namespace
