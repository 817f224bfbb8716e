#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyLineFactory.h>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Facetta::ParameterizedPolyLineI;
using Facetta::PolyLineFactory;
using Facetta::PolyLineI;
using P3 = Numerix::PointT<double, 3>;

std::unique_ptr<ParameterizedPolyLineI> makeLine(std::vector<P3> points, int dimension = 3) {
    const double tolerance[2] = {1e-9, 1e-8};
    std::unique_ptr<ParameterizedPolyLineI> line(PolyLineFactory::createParameterizedPolyLine(tolerance, dimension));
    for (const P3& p : points) EXPECT_EQ(line->addPoint(p.data(), true), 0);
    EXPECT_EQ(line->computeParameters(), 0);
    return line;
}

// (0,0,0), (1,0,0), (1,2,0): parameters 0, 1, 3.
std::unique_ptr<ParameterizedPolyLineI> makeElbow() { return makeLine({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}); }

TEST(ParameterizedPolyLine, ChordLengthParameters) {
    auto line = makeElbow();
    double range[2] = {-1, -1};
    ASSERT_EQ(line->getParameterRange(range), 0);
    EXPECT_DOUBLE_EQ(range[0], 0.0);
    EXPECT_DOUBLE_EQ(range[1], 3.0);
    double pair[2] = {0, 0};
    ASSERT_EQ(line->getParameters(1, 2, pair, true), 0);
    EXPECT_DOUBLE_EQ(pair[0], 1.0);
    EXPECT_DOUBLE_EQ(pair[1], 3.0);
    EXPECT_EQ(line->getParameters(2, 1, pair, true), -1);
    EXPECT_EQ(line->getParameters(0, 3, pair, true), -1);
    double t = 0.0;
    EXPECT_EQ(line->getParameter(5, t, true), -1);

    P3 p;
    ASSERT_EQ(line->getPointAtParameter(2.0, p), 0);
    EXPECT_EQ(p, P3(1, 1, 0));
    ASSERT_EQ(line->getPointAtParameter(3.0, p), 0);
    EXPECT_EQ(p, P3(1, 2, 0));
    ASSERT_EQ(line->getPointAtParameter(0.0, p), 0);
    EXPECT_EQ(p, P3(0, 0, 0));
    EXPECT_EQ(line->getPointAtParameter(3.5, p), -1);
    EXPECT_EQ(line->getPointAtParameter(-0.1, p), -1);
}

TEST(ParameterizedPolyLine, SubPolyLines) {
    auto line = makeElbow();
    struct Case {
        double a, b;
        std::vector<P3> points;
        std::vector<double> params;
    };
    const Case cases[] = {
        {0.5, 2.0, {{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0.5, 1, 2}},
        {0.0, 1.0, {{0, 0, 0}, {1, 0, 0}}, {0, 1}},
        {0.0, 3.0, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, {0, 1, 3}},
        {1.5, 2.5, {{1, 0.5, 0}, {1, 1.5, 0}}, {1.5, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        std::vector<P3> points;
        std::vector<double> params;
        const double range[2] = {c.a, c.b};
        ASSERT_EQ(line->getSubPolyLine(range, points, &params), 0);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].distance(c.points[i]), 0.0, 1e-12);
            EXPECT_NEAR(params[i], c.params[i], 1e-12);
        }
    }
    std::vector<P3> points;
    const double outside[2] = {0.5, 3.5};
    EXPECT_EQ(line->getSubPolyLine(outside, points, nullptr), -1);
    const double atEnd[2] = {3.0, 3.0};
    EXPECT_EQ(line->getSubPolyLine(atEnd, points, nullptr), -9);
}

TEST(ParameterizedPolyLine, LengthBetweenParameters) {
    auto line = makeElbow();
    struct Case {
        double a, b;
        int status;
        double length;
    };
    const Case cases[] = {{0.5, 2.5, 0, 2.0}, {0.2, 0.7, 0, 0.5}, {0.0, 3.0, 0, 3.0}, {-1.0, 2.0, -1, 0.0},
                          {0.5, 3.5, -1, 0.0}};
    for (const Case& c : cases) {
        const double range[2] = {c.a, c.b};
        double length = -1.0;
        EXPECT_EQ(line->getLengthBetweenParameters(range, length), c.status) << c.a << ".." << c.b;
        EXPECT_NEAR(length, c.length, 1e-12) << c.a << ".." << c.b;
    }
}

TEST(ParameterizedPolyLine, ChangesInvalidateParameters) {
    auto line = makeElbow();
    const double q[3] = {2, 2, 0};
    ASSERT_EQ(line->addPoint(q, true), 0);
    double t = 0.0, range[2];
    P3 p;
    EXPECT_EQ(line->getParameter(0, t, true), -20);
    EXPECT_EQ(line->getParameterRange(range), -20);
    EXPECT_EQ(line->getPointAtParameter(0.5, p), -20);
    ASSERT_EQ(line->computeParameters(), 0);
    ASSERT_EQ(line->getParameter(3, t, true), 0);
    EXPECT_DOUBLE_EQ(t, 4.0);
    ASSERT_EQ(line->reverse(), 0);
    EXPECT_EQ(line->getParameter(0, t, true), -20);
}

TEST(ParameterizedPolyLine, SplitPiecesCarryParameters) {
    auto line = makeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    PolyLineI* piece = nullptr;
    ASSERT_EQ(line->split(1, piece, true), 0);
    std::unique_ptr<PolyLineI> owned(piece);
    auto* tail = dynamic_cast<ParameterizedPolyLineI*>(piece);
    ASSERT_NE(tail, nullptr);
    double range[2];
    ASSERT_EQ(tail->getParameterRange(range), 0);
    EXPECT_DOUBLE_EQ(range[1], 2.0);
    EXPECT_EQ(line->getParameterRange(range), -20);
}

TEST(ParameterizedPolyLine, NearestPointToLine) {
    auto line = makeElbow();
    P3 onLine, onPoly;
    double distance = 0, parameter = 0, lineParameter = 0;
    // The line x = 0.5, z = 1 along y passes over segment 0 at distance 1.
    ASSERT_EQ(line->getNearestPointToLine(P3(0.5, 5, 1), P3(0, 1, 0), onPoly, onLine, &distance, &parameter,
                                          &lineParameter),
              0);
    EXPECT_NEAR(distance, 1.0, 1e-12);
    EXPECT_NEAR(parameter, 0.5, 1e-12);
    EXPECT_NEAR(onPoly.distance(P3(0.5, 0, 0)), 0.0, 1e-12);

    const double tolerance[2] = {1e-9, 0};
    std::unique_ptr<ParameterizedPolyLineI> empty(PolyLineFactory::createParameterizedPolyLine(tolerance, 3));
    EXPECT_EQ(empty->getNearestPointToLine(P3(0, 0, 0), P3(1, 0, 0), onPoly, onLine, nullptr, nullptr, nullptr), -19);
    const double q[3] = {1, 1, 1};
    empty->addPoint(q, true);
    const double r[3] = {2, 1, 1};
    empty->addPoint(r, true);
    EXPECT_EQ(empty->getNearestPointToLine(P3(0, 0, 0), P3(1, 0, 0), onPoly, onLine, nullptr, &parameter, nullptr),
              -20);
}

TEST(ParameterizedPolyLine, TwoDimensionalLineMeasuresInThePlane) {
    auto line = makeLine({{0, 0, 0}, {3, 4, 0}, {3, 8, 0}}, 2);
    double range[2];
    ASSERT_EQ(line->getParameterRange(range), 0);
    EXPECT_DOUBLE_EQ(range[1], 9.0);
    const double between[2] = {2.5, 7.0};
    double length = 0;
    ASSERT_EQ(line->getLengthBetweenParameters(between, length), 0);
    EXPECT_NEAR(length, 4.5, 1e-12);
    P3 p;
    ASSERT_EQ(line->getPointAtParameter(7.0, p), 0);
    EXPECT_NEAR(p[0], 3.0, 1e-12);
    EXPECT_NEAR(p[1], 6.0, 1e-12);
    EXPECT_EQ(p[2], 0.0);
}

TEST(ParameterizedPolyLine, MadeFromPointsAndParameters) {
    struct Case {
        int dimension;
        int points;
        int params;
        bool made;
    };
    const Case cases[] = {{3, 3, 3, true}, {2, 2, 2, true}, {3, 1, 1, false}, {3, 3, 2, false}, {4, 3, 3, false}};
    for (const Case& c : cases) {
        std::vector<P3> points;
        for (int i = 0; i < c.points; ++i) points.emplace_back(i, 0, 0);
        std::vector<double> params;
        for (int i = 0; i < c.params; ++i) params.push_back(10.0 * i);
        std::unique_ptr<ParameterizedPolyLineI> line(
            PolyLineFactory::createParameterizedPolyLine(c.dimension, points, params));
        EXPECT_EQ(line != nullptr, c.made) << c.dimension << " " << c.points << " " << c.params;
        if (!line) continue;
        EXPECT_TRUE(points.empty());
        double range[2];
        ASSERT_EQ(line->getParameterRange(range), 0);
        EXPECT_DOUBLE_EQ(range[1], 10.0 * (c.params - 1));
    }
}

TEST(ParameterizedPolyLine, CopiesKeepOrComputeParameters) {
    auto source = makeElbow();
    std::unique_ptr<ParameterizedPolyLineI> copy(PolyLineFactory::createParameterizedPolyLine(*source, true));
    ASSERT_TRUE(copy);
    double t = 0;
    ASSERT_EQ(copy->getParameter(2, t, true), 0);
    EXPECT_DOUBLE_EQ(t, 3.0);
    EXPECT_NE(copy->getPointCloudI(), source->getPointCloudI());

    const double tolerance[2] = {1e-9, 0};
    std::unique_ptr<PolyLineI> plain(PolyLineFactory::createPolyLine(tolerance, 3));
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 2};
    plain->addPoint(a, true);
    plain->addPoint(b, true);
    std::unique_ptr<ParameterizedPolyLineI> fromPlain(PolyLineFactory::createParameterizedPolyLine(*plain, false));
    ASSERT_EQ(fromPlain->getParameter(1, t, true), 0);
    EXPECT_DOUBLE_EQ(t, 2.0);
}

TEST(ParameterizedPolyLine, LogFramesTheLines) {
    auto line = makeElbow();
    Numerix::LogCapture capture(nullptr, 0);
    line->logData(GetLogger(nullptr), static_cast<ELogLevel>(4), true, false);
    const auto lines = capture.texts();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines.front().find(L"--- begin log ParameterizedPolyLine datas ---"), std::wstring::npos);
    EXPECT_NE(lines.back().find(L"--- end log ParameterizedPolyLine datas ---"), std::wstring::npos);
}

} // namespace
