// B-spline surface class: clamping, periodic directions, order limits, queries, dump.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <numerix/Matrix4.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;

namespace {

const std::vector<double> kBezier = {0, 0, 0, 0, 1, 1, 1, 1};

std::vector<Point3> grid(int nu, int nv)
{
    std::vector<Point3> poles;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) poles.emplace_back(i, j, std::sin(i + 2.0 * j));
    return poles;
}

std::unique_ptr<Vectora::GeoBSplineSurfaceI> periodicInV()
{
    std::vector<double> v;
    for (int i = 0; i <= 6 + 2; ++i) v.push_back(0.5 * i);  // range [0, 3]
    return GeometricFactory::createGeoBSplineSurface(3, 2, false, true, kBezier, v, grid(4, 6), false);
}

} // namespace

TEST(BSplineSurface, BezierPatchCornersAndClamp)
{
    const std::vector<Point3> poles = grid(4, 4);
    auto patch = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, kBezier, kBezier, poles, false);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->getGeometricType(), Vectora::eGeoBSplineSurface);
    EXPECT_EQ(patch->getDimension(), 3);
    Point3 p;
    patch->evalPoint(1.0, 1.0, p);
    EXPECT_EQ(p, poles[15]);
    Point3 q;
    patch->evalPoint(2.0, -1.0, q);
    patch->evalPoint(1.0, 0.0, p);
    EXPECT_EQ(q, p);
    EXPECT_EQ(p, poles[3]);
}

TEST(BSplineSurface, PeriodicDirectionWraps)
{
    auto surface = periodicInV();
    ASSERT_TRUE(surface);
    int kind = 0;
    Numerix::RangeT<double> period;
    surface->getPeriodicity(Vectora::eParameterV, &kind, &period);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(period, Numerix::RangeT<double>(0.0, 3.0));
    surface->getPeriodicity(Vectora::eParameterU, &kind, nullptr);
    EXPECT_EQ(kind, 2);
    for (double u : {0.0, 0.4, 1.0}) {
        Point3 a, b;
        surface->evalPoint(u, 3.0 + 0.01, a);
        surface->evalPoint(u, 0.01, b);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
        surface->evalPoint(u, 0.0, a);
        surface->evalPoint(u, 3.0, b);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
        surface->evalPoint(u, -1.3, a);
        surface->evalPoint(u, 1.7, b);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
    }
}

TEST(BSplineSurface, DerivativeOrderLimits)
{
    auto plain = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, kBezier, kBezier, grid(4, 4), false);
    auto rational = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, kBezier, kBezier, grid(4, 4),
                                                              std::vector<double>(16, 2.0), false);
    ASSERT_TRUE(rational);
    std::vector<Point3> entries(20, Point3(7, 7, 7));
    EXPECT_EQ(rational->evalDerivatives(entries.data(), 0.5, 0.5, 4, -1, -1), Vectora::eGeoCalledStepFailed);
    EXPECT_EQ(plain->evalDerivatives(entries.data(), 0.5, 0.5, 4, -1, -1), 0);
    for (int e = 0; e < 15; ++e) EXPECT_EQ(entries[e], Point3());
    EXPECT_EQ(entries[15], Point3(7, 7, 7));
    std::vector<Point3> many(64 * 66 / 2 + 70);
    EXPECT_EQ(plain->evalDerivatives(many.data(), 0.5, 0.5, 64, -1, -1), Vectora::eGeoCalledStepFailed);
    // Uniform weights give the plain surface.
    Point3 a[10], b[10];
    plain->evalDerivatives(a, 0.3, 0.6, 3, -1, -1);
    rational->evalDerivatives(b, 0.3, 0.6, 3, -1, -1);
    for (int e = 0; e < 10; ++e)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[e][i], b[e][i], 1e-12);
}

TEST(BSplineSurface, QueriesAndContinuity)
{
    const std::vector<double> u = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const std::vector<double> v = {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1};
    auto surface = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, u, v, grid(5, 6), false);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->getContinuity(), 1);
    EXPECT_EQ(surface->getControlPointCount(0), 5);
    EXPECT_EQ(surface->getControlPointCount(1), 6);
    EXPECT_EQ(surface->getTotalControlPointCount(), 30);
    std::vector<Point3> line(3);
    EXPECT_FALSE(surface->getControlPointLine(1, 6, line));
    EXPECT_TRUE(line.empty());
    ASSERT_TRUE(surface->getControlPointLine(0, 2, line));
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[4], grid(5, 6)[4 * 5 + 2]);
    ASSERT_TRUE(surface->getControlPointLine(1, 4, line));
    ASSERT_EQ(line.size(), 5u);
    EXPECT_EQ(line[2], grid(5, 6)[4 * 5 + 2]);
    std::vector<int> mult;
    surface->getDistinctKnotMultiplicities(1, mult);
    EXPECT_EQ(mult, (std::vector<int>{4, 2, 4}));
    EXPECT_EQ(surface->getSpanCount(0), 2);
    std::vector<double> g;
    surface->getGrevilleParameters(1, g);
    EXPECT_EQ(g.size(), 6u);
    Numerix::AABBT<double, 2> box;
    surface->getParameterBox(box);
    EXPECT_EQ(box.getMax()[1], 1.0);
    Point3 p;
    EXPECT_FALSE(surface->getControlPoint(30, p));
    EXPECT_TRUE(surface->setControlPoint(29, Point3(1, 1, 1)));
    std::vector<double> w;
    EXPECT_FALSE(surface->getWeights(w));
    // A count mismatch gives no surface.
    EXPECT_FALSE(GeometricFactory::createGeoBSplineSurface(3, 3, false, false, u, v, grid(5, 5), false));
    const std::vector<double> unordered = {0, 0, 0, 0, 0.5, 0.4, 1, 1, 1, 1};
    EXPECT_FALSE(GeometricFactory::createGeoBSplineSurface(3, 3, false, false, u, unordered, grid(5, 6), false));
}

TEST(BSplineSurface, DropFlagInPeriodicDirection)
{
    // Unwrapped input in v: 8 rows of which the last 2 repeat the first.
    std::vector<double> v;
    for (int i = 0; i <= 8 + 2; ++i) v.push_back(i);
    std::vector<Point3> poles = grid(4, 8);
    for (int i = 0; i < 4; ++i) {
        poles[6 * 4 + i] = poles[i];
        poles[7 * 4 + i] = poles[4 + i];
    }
    auto surface = GeometricFactory::createGeoBSplineSurface(3, 2, false, true, kBezier, v, poles, true);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->getControlPointCount(1), 6);
    EXPECT_EQ(surface->getControlPointCount(0), 4);
    std::vector<Point3> kept;
    surface->getControlPoints(kept);
    EXPECT_EQ(kept[5 * 4 + 3], poles[5 * 4 + 3]);
}

TEST(BSplineSurface, TransformMovesControlPointsOnly)
{
    auto surface = periodicInV();
    Numerix::Matrix4 m;
    m(2, 3) = 5.0;
    Point3 before, after;
    surface->evalPoint(0.3, 0.7, before);
    ASSERT_EQ(surface->transform(m), 0);
    surface->evalPoint(0.3, 0.7, after);
    EXPECT_NEAR(after[2], before[2] + 5.0, 1e-12);
    auto copy = surface->clone();
    Point3 c;
    copy->evalPoint(0.3, 0.7, c);
    EXPECT_EQ(c, after);
}

TEST(BSplineSurface, Dump)
{
    auto patch = GeometricFactory::createGeoBSplineSurface(1, 1, false, false, {0, 0, 1, 1}, {0, 0, 1, 1},
                                                           grid(2, 2), {1, 1, 1, 3}, false);
    Numerix::LogCapture capture(nullptr, 0);
    patch->log(GetLogger(), eLogLevelInfo);
    const std::vector<std::wstring> texts = capture.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_NE(texts[0].find(L"--- begin snapout GeoBSplineSurface ---"), std::wstring::npos);
    EXPECT_NE(texts[1].find(L"degree:1,1 rational:true periodic:false,false"), std::wstring::npos);
    EXPECT_NE(texts[2].find(L"number of u knot:4"), std::wstring::npos);
    EXPECT_NE(texts[4].find(L"number of control point:4"), std::wstring::npos);
    EXPECT_NE(texts[5].find(L"--- end snapout GeoBSplineSurface ---"), std::wstring::npos);
}
