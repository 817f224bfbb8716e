#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using MO = Numerix::MathematicalOperator;
using P3 = Numerix::PointT<double, 3>;
using Numerix::EDirection;
using Numerix::eBackward;
using Numerix::eForward;

namespace {

struct Chained {
    std::vector<std::vector<int>> chains;
    std::vector<std::vector<EDirection>> directions;
};

Chained chain(const std::vector<P3>& points, double tolerance) {
    Chained out;
    EXPECT_EQ(MO::alignmentSegmentsByNearestPoint(points, tolerance, out.chains, out.directions), 0);
    return out;
}

// The walked points of a chain: the start of every segment, then the end of the last.
std::vector<P3> walk(const std::vector<P3>& points, const std::vector<int>& chain,
                     const std::vector<EDirection>& sense) {
    std::vector<P3> path;
    for (std::size_t k = 0; k < chain.size(); ++k)
        path.push_back(points[2 * chain[k] + (sense[k] == eForward ? 0 : 1)]);
    path.push_back(points[2 * chain.back() + (sense.back() == eForward ? 1 : 0)]);
    return path;
}

} // namespace

TEST(MathSegmentChain, WalksSegmentsEndToEndWhateverTheirSense) {
    // Square 0-1-2-3 given shuffled and partly reversed, plus an open path 10-11-12.
    const P3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    const P3 e(10, 0, 0), f(11, 0, 0), g(12, 0, 0);
    const std::vector<P3> points{c, b, f, g, d, a, a, b, f, e, c, d};
    const Chained out = chain(points, 1e-12);
    ASSERT_EQ(out.chains.size(), 2u);
    EXPECT_EQ(out.chains[0], (std::vector<int>{0, 3, 2, 5}));
    EXPECT_EQ(out.directions[0], (std::vector<EDirection>{eForward, eBackward, eBackward, eBackward}));
    EXPECT_EQ(walk(points, out.chains[0], out.directions[0]), (std::vector<P3>{c, b, a, d, c}));
    // The open path grows backwards from its seed to reach its true start.
    EXPECT_EQ(out.chains[1], (std::vector<int>{4, 1}));
    EXPECT_EQ(walk(points, out.chains[1], out.directions[1]), (std::vector<P3>{e, f, g}));
}

TEST(MathSegmentChain, ToleranceDecidesWhichEndsMeet) {
    const std::vector<P3> points{P3(0, 0, 0), P3(1, 0, 0), P3(1 + 1e-9, 0, 0), P3(2, 0, 0)};
    EXPECT_EQ(chain(points, 1e-12).chains.size(), 2u);
    EXPECT_EQ(chain(points, 1e-8).chains, (std::vector<std::vector<int>>{{0, 1}}));
    // The nearer of two candidate ends wins.
    const std::vector<P3> fork{P3(0, 0, 0), P3(1, 0, 0), P3(1.05, 0, 0), P3(2, 0, 0), P3(1.01, 0, 0), P3(1, 1, 0)};
    EXPECT_EQ(chain(fork, 0.1).chains.front(), (std::vector<int>{0, 2}));
}

TEST(MathSegmentChain, RefusesBadInput) {
    std::vector<std::vector<int>> chains{{7}};
    std::vector<std::vector<EDirection>> directions{{eForward}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<P3> points;
        double tolerance;
    } cases[] = {
        {{P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0)}, 1e-12},
        {{P3(0, 0, 0), P3(1, 0, 0)}, -1.0},
        {{P3(0, 0, 0), P3(1, 0, 0)}, nan},
        {{P3(0, nan, 0), P3(1, 0, 0)}, 1e-12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MO::alignmentSegmentsByNearestPoint(c.points, c.tolerance, chains, directions),
                  Numerix::eMathInvalidArgument);
        EXPECT_TRUE(chains.empty());
        EXPECT_TRUE(directions.empty());
    }
    EXPECT_EQ(MO::alignmentSegmentsByNearestPoint({}, 0.0, chains, directions), 0);
    EXPECT_TRUE(chains.empty());
}
