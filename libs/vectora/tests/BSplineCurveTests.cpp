// B-spline curve class: construction, wrap and clamp, order limits, queries, transforms, dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeometricFactory.h>

using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;

namespace {

const std::vector<double> kBezierKnots = {0, 0, 0, 0, 1, 1, 1, 1};
const std::vector<Point3> kFourPoles = {Point3(0, 0, 0), Point3(1, 2, 0), Point3(3, 2, 1), Point3(4, 0, 2)};

std::unique_ptr<Vectora::GeoBSplineCurveI> periodicCubic()
{
    std::vector<double> knots;
    for (int i = 0; i <= 6 + 3; ++i) knots.push_back(2.0 + i);  // range [2, 8], period 6
    std::vector<Point3> poles;
    for (int i = 0; i < 6; ++i) poles.emplace_back(std::cos(i), std::sin(i), 0.1 * i);
    return GeometricFactory::createGeoBSplineCurve(3, 3, true, knots, poles, false);
}

void expectSamePoint(const Vectora::GeoCurveI& curve, double a, double b)
{
    double pa[3], pb[3];
    curve.evalPoint(a, pa);
    curve.evalPoint(b, pb);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pa[i], pb[i], 1e-12) << a << " vs " << b;
}

} // namespace

TEST(BSplineCurve, ClampedEndsAndParameterClamp)
{
    auto curve = GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, false);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->getGeometricType(), Vectora::eGeoBSplineCurve);
    double p[3];
    curve->evalPoint(1.0, p);
    EXPECT_EQ(Point3(p), kFourPoles[3]);
    double q[3];
    curve->evalPoint(1.5, q);
    EXPECT_EQ(Point3(q), kFourPoles[3]);
    curve->evalPoint(-3.0, q);
    EXPECT_EQ(Point3(q), kFourPoles[0]);
}

TEST(BSplineCurve, PeriodicWrap)
{
    auto curve = periodicCubic();
    ASSERT_TRUE(curve);
    int kind = 0;
    Numerix::RangeT<double> period;
    EXPECT_TRUE(curve->getPeriodicity(&kind, &period));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(period, Numerix::RangeT<double>(2.0, 8.0));
    kind = 0;
    EXPECT_TRUE(curve->getPeriodicity(&kind, nullptr));
    EXPECT_EQ(kind, 1);
    expectSamePoint(*curve, 2.0 - 3.0, 2.0 + 3.0);
    expectSamePoint(*curve, 2.0 - 6.0, 8.0);
    expectSamePoint(*curve, 2.0, 8.0);
    expectSamePoint(*curve, 8.0 + 0.4, 2.4);
    expectSamePoint(*curve, 2.0 + 6.0 * 7 + 1.1, 3.1);
    // Smooth across the seam: first and second derivatives agree at start and end.
    Point3 a[3], b[3];
    curve->evalDerivatives(a, 2.0, 2, -1);
    curve->evalDerivatives(b, 8.0, 2, -1);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[k][i], b[k][i], 1e-12);
}

TEST(BSplineCurve, DerivativeOrderLimits)
{
    auto plain = GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, false);
    auto rational =
        GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, {1, 2, 2, 1}, false);
    ASSERT_TRUE(rational);
    std::vector<Point3> rows(70, Point3(5, 5, 5));
    EXPECT_EQ(rational->evalDerivatives(rows.data(), 0.5, 4, -1), Vectora::eGeoCalledStepFailed);
    EXPECT_EQ(plain->evalDerivatives(rows.data(), 0.5, 4, -1), 0);
    for (int k = 0; k <= 4; ++k) EXPECT_EQ(rows[k], Point3()) << k;
    EXPECT_EQ(rows[5], Point3(5, 5, 5));
    EXPECT_EQ(plain->evalDerivatives(rows.data(), 0.5, 63, -1), 0);
    EXPECT_EQ(plain->evalDerivatives(rows.data(), 0.5, 64, -1), Vectora::eGeoCalledStepFailed);
    EXPECT_EQ(plain->getMaxDerivativeOrder(), 3);
}

TEST(BSplineCurve, RationalCircleArc)
{
    const double w = std::sqrt(0.5);
    auto arc = GeometricFactory::createGeoBSplineCurve(2, 2, false, {0, 0, 0, 1, 1, 1},
                                                       {Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)},
                                                       {1, w, 1}, false);
    ASSERT_TRUE(arc);
    EXPECT_TRUE(arc->isRational());
    for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
        Point3 p(0, 0, 7);
        arc->evalPoint(t, p);
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1], 1.0, 1e-14);
        EXPECT_EQ(p[2], 0.0);  // the point form clears the unused coordinate
        Point3 rows[3];
        arc->evalDerivatives(rows, t, 2, -1);
        // Tangent orthogonal to the radius.
        EXPECT_NEAR(rows[0][0] * rows[1][0] + rows[0][1] * rows[1][1], 0.0, 1e-13);
    }
}

TEST(BSplineCurve, DegenerateEnds)
{
    std::vector<Point3> poles = kFourPoles;
    poles[1] = poles[0];
    auto curve = GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, poles, false);
    std::vector<Vectora::DegenerateRangeS> ranges(4);
    ASSERT_TRUE(curve->getDegenerateRanges(ranges, 1e-12));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].kind, 1);
    EXPECT_EQ(ranges[0].start, 0.0);
    EXPECT_EQ(ranges[0].end, 0.0);
    auto regular = GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, false);
    ASSERT_TRUE(regular->getDegenerateRanges(ranges, 1e-12));
    EXPECT_TRUE(ranges.empty());
}

TEST(BSplineCurve, ContinuityAndClamping)
{
    struct Case {
        int degree;
        bool periodic;
        std::vector<double> knots;
        int continuity;
        bool clampedStart, clampedEnd;
    };
    const Case cases[] = {
        {3, false, {0, 0, 0, 0, 1, 1, 1, 1}, 0, true, true},
        {3, false, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 2, true, true},
        {3, false, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, 1, true, true},
        {5, false, {0, 0, 0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1, 1, 1}, 3, true, true},
        {2, false, {0, 1, 2, 3, 4, 5, 6}, 1, false, false},
        {2, true, {0, 0, 1, 2, 3, 4, 5}, 0, false, false},
    };
    for (const Case& c : cases) {
        std::vector<Point3> poles(c.knots.size() - c.degree - 1, Point3(1, 2, 3));
        auto curve = GeometricFactory::createGeoBSplineCurve(3, c.degree, c.periodic, c.knots, poles, false);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->getContinuity(), c.continuity) << c.degree;
        EXPECT_EQ(curve->isClamped(0), c.clampedStart);
        EXPECT_EQ(curve->isClamped(1), c.clampedEnd);
        EXPECT_FALSE(curve->isClamped(2));
        std::vector<double> distinct;
        curve->getDistinctKnots(distinct);
        EXPECT_EQ(curve->getSpanCount(), static_cast<int>(distinct.size()) - 1);
    }
}

TEST(BSplineCurve, ConstructionAndDropFlag)
{
    std::vector<double> knots;
    for (int i = 0; i <= 8 + 2; ++i) knots.push_back(i);
    std::vector<Point3> poles;
    for (int i = 0; i < 8; ++i) poles.emplace_back(i, 0, 0);
    // Unwrapped periodic input: the repetition is dropped.
    auto dropped = GeometricFactory::createGeoBSplineCurve(3, 2, true, knots, poles, true);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->getControlPointCount(), 6);
    std::vector<double> k;
    dropped->getKnots(k);
    EXPECT_EQ(k.size(), 9u);
    // Without the periodic flag the lists are copied whole.
    auto whole = GeometricFactory::createGeoBSplineCurve(3, 2, false, knots, poles, true);
    EXPECT_EQ(whole->getControlPointCount(), 8);
    // Count mismatches give no curve.
    poles.pop_back();
    EXPECT_FALSE(GeometricFactory::createGeoBSplineCurve(3, 2, false, knots, poles, false));
    EXPECT_FALSE(GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, {1, 1}, false));
    // Knots out of order or not finite.
    EXPECT_FALSE(GeometricFactory::createGeoBSplineCurve(3, 3, false, {0, 0, 0, 1, 0, 1, 1, 1}, kFourPoles, false));
    EXPECT_FALSE(GeometricFactory::createGeoBSplineCurve(3, 3, false, {0, 0, 0, 0, NAN, 1, 1, 1}, kFourPoles, false));
    auto empty = GeometricFactory::createGeoBSplineCurve(2);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getDegree(), 3);
    EXPECT_EQ(empty->getControlPointCount(), 0);
    double p[2] = {4, 4};
    EXPECT_EQ(empty->evalPoint(0.5, p), 0);
}

TEST(BSplineCurve, ControlPointAccessAndReplacement)
{
    auto planar = GeometricFactory::createGeoBSplineCurve(2, 3, false, kBezierKnots, kFourPoles, false);
    Point3 p(0, 0, 42);
    ASSERT_TRUE(planar->getControlPoint(2, p));
    EXPECT_EQ(p, Point3(3, 2, 42));
    EXPECT_FALSE(planar->getControlPoint(4, p));
    EXPECT_FALSE(planar->getControlPoint(-1, p));
    EXPECT_TRUE(planar->setControlPoint(0, Point3(9, 9, 9)));
    EXPECT_FALSE(planar->setControlPoint(4, Point3()));
    std::vector<double> weights;
    EXPECT_FALSE(planar->getWeights(weights));

    auto rational =
        GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, {1, 2, 2, 1}, false);
    Vectora::KnotVectorS kv;
    rational->getKnotVector(kv);
    kv.knots.push_back(1.0);
    EXPECT_FALSE(rational->setKnotVectorAndControlPoints(kv, kFourPoles));
    EXPECT_TRUE(rational->isRational());
    std::vector<Point3> five = kFourPoles;
    five.emplace_back(5, 5, 5);
    kv.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    kv.start = kv.end = -7;  // rebuilt
    EXPECT_TRUE(rational->setKnotVectorAndControlPoints(kv, five));
    EXPECT_FALSE(rational->isRational());
    Numerix::RangeT<double> range;
    rational->getParameterRange(range);
    EXPECT_EQ(range, Numerix::RangeT<double>(0.0, 1.0));
    std::vector<double> g;
    rational->getGrevilleParameters(g);
    EXPECT_EQ(g.size(), 5u);
}

TEST(BSplineCurve, TranslateAndTransform)
{
    auto spatial = GeometricFactory::createGeoBSplineCurve(3, 3, false, kBezierKnots, kFourPoles, {1, 2, 2, 1}, false);
    auto planar = GeometricFactory::createGeoBSplineCurve(2, 3, false, kBezierKnots, kFourPoles, false);
    Numerix::Matrix4 m4;
    m4(0, 3) = 10.0;  // translation
    m4(0, 0) = 0.0;
    m4(0, 1) = -1.0;
    m4(1, 0) = 1.0;
    m4(1, 1) = 0.0;
    Numerix::Matrix3 m3;
    EXPECT_EQ(planar->transform(m4), Vectora::eGeoWrongDimension);
    EXPECT_EQ(spatial->transform(m3), Vectora::eGeoWrongDimension);
    EXPECT_EQ(planar->translate(Point3(1, 1, 1)), Vectora::eGeoWrongDimension);

    double before[3], after[3];
    spatial->evalPoint(0.3, before);
    ASSERT_EQ(spatial->transform(m4), 0);
    spatial->evalPoint(0.3, after);
    EXPECT_NEAR(after[0], 10.0 - before[1], 1e-12);
    EXPECT_NEAR(after[1], before[0], 1e-12);
    EXPECT_NEAR(after[2], before[2], 1e-12);
    std::vector<double> w;
    spatial->getWeights(w);
    EXPECT_EQ(w, (std::vector<double>{1, 2, 2, 1}));

    const double offset[2] = {1.5, -2.0};
    ASSERT_EQ(spatial->translate(offset), 0);
    spatial->evalPoint(0.3, before);
    EXPECT_NEAR(before[0], after[0] + 1.5, 1e-12);
    EXPECT_NEAR(before[2], after[2], 1e-12);
    Numerix::AABBT<double, 3> box;
    EXPECT_FALSE(spatial->getBoundaryBox(Numerix::RangeT<double>(0, 1), 0.0, box));
    auto copy = spatial->clone();
    ASSERT_TRUE(copy);
    copy->evalPoint(0.3, after);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(before[i], after[i]);
}

TEST(BSplineCurve, Dump)
{
    auto planar =
        GeometricFactory::createGeoBSplineCurve(2, 3, false, kBezierKnots, kFourPoles, {1, 2, 2, 1}, false);
    {
        Numerix::LogCapture capture(nullptr, 0);
        planar->log(GetLogger(), eLogLevelDetail2);
        const std::vector<std::wstring> expected = {
            L"--- begin snapout GeoBSplineCurve ---",
            L"dim:2 degree:3 rational:true periodic:false",
            L"number of knot:8",
            L"\t0.0000", L"\t0.0000", L"\t0.0000", L"\t0.0000", L"\t1.0000", L"\t1.0000", L"\t1.0000", L"\t1.0000",
            L"number of control point:4",
            L"\t0.0000, 0.0000, w=1.0000", L"\t1.0000, 2.0000, w=2.0000", L"\t3.0000, 2.0000, w=2.0000",
            L"\t4.0000, 0.0000, w=1.0000",
            L"--- end snapout GeoBSplineCurve ---",
        };
        const std::vector<std::wstring> texts = capture.texts();
        ASSERT_GE(texts.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NE(texts[texts.size() - expected.size() + i].find(expected[i]), std::wstring::npos) << i;
    }
    {
        // Above level 2 the lists are left out.
        Numerix::LogCapture capture(nullptr, 0);
        planar->log(GetLogger(), eLogLevelInfo);
        const std::vector<std::wstring> texts = capture.texts();
        EXPECT_EQ(texts.size(), 5u);
    }
}
