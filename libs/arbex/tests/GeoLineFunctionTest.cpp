// The straight-line curve function of the iso-lines.

#include <gtest/gtest.h>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

#include "tessellation/GeoLineFunction.h"

using P3 = Numerix::PointT<double, 3>;
using Vectora::GeoLineFunction;

TEST(GeoLineFunction, TwoAndThreeDimensions) {
    GeoLineFunction flat;
    EXPECT_EQ(flat.getDimension(), 2);
    EXPECT_EQ(flat.getGeometricType(), 24);
    EXPECT_EQ(flat.getMaxDerivativeOrder(), 3);
    flat.setOrigin(P3(0, 5, 9)); // the third component is not taken in 2D
    flat.setDirection(P3(1, 0, 4));
    EXPECT_EQ(flat.getOrigin(), P3(0, 5, 0));
    double p[3] = {-1, -1, -1};
    ASSERT_EQ(flat.evalPoint(7.0, p), 0);
    EXPECT_EQ(p[0], 7.0);
    EXPECT_EQ(p[1], 5.0);
    EXPECT_EQ(p[2], -1.0) << "two components only";
    P3 rows[4] = {P3(9, 9, 9), P3(9, 9, 9), P3(9, 9, 9), P3(9, 9, 9)};
    ASSERT_EQ(flat.evalDerivatives(rows, 7.0, 2, -1), 0);
    EXPECT_EQ(rows[0][0], 7.0);
    EXPECT_EQ(rows[1][0], 1.0);
    EXPECT_EQ(rows[1][1], 0.0);
    EXPECT_EQ(rows[2][0], 0.0);
    EXPECT_EQ(rows[2][1], 0.0);
    EXPECT_EQ(rows[3], P3(9, 9, 9)) << "beyond the order: untouched";
    EXPECT_EQ(flat.evalDerivatives(rows, 0.0, 4, -1), -100);
    EXPECT_EQ(flat.evalDerivatives(rows, 0.0, -1, -1), -100);

    GeoLineFunction space;
    space.setDimension(3);
    space.setOrigin(P3(1, 2, 3));
    space.setDirection(P3(0.5, 0, -2));
    P3 q(8, 8, 8), d;
    ASSERT_EQ(space.evalPoint(2.0, q), 0);
    EXPECT_EQ(q, P3(2, 2, -1));
    ASSERT_EQ(space.evalDeriv1(2.0, d, -1), 0);
    EXPECT_EQ(d, P3(0.5, 0, -2));
    ASSERT_EQ(space.evalDeriv3(2.0, d, -1), 0);
    EXPECT_EQ(d, P3(0, 0, 0));
    std::vector<Vectora::DegenerateRangeS> ranges(2);
    EXPECT_TRUE(space.getDegenerateRanges(ranges, 1e-6));
    EXPECT_TRUE(ranges.empty());
    int kind = 0;
    EXPECT_TRUE(space.getPeriodicity(&kind, nullptr));
    EXPECT_EQ(kind, 2);
}

TEST(GeoLineFunction, UnsupportedDimensionAndDump) {
    GeoLineFunction line;
    line.setDimension(3);
    line.setOrigin(P3(1, 2, 3));
    line.setDirection(P3(4, 5, 6));
    line.setDimension(4);
    line.setOrigin(P3(7, 7, 7)); // refused: stays
    EXPECT_EQ(line.getOrigin(), P3(1, 2, 3));
    double p[3] = {-1, -1, -1};
    P3 q(5, 5, 5), rows[4];
    EXPECT_EQ(line.evalPoint(1.0, p), -100);
    EXPECT_EQ(p[0], -1.0);
    EXPECT_EQ(line.evalDeriv1(1.0, p, -1), -100);
    EXPECT_EQ(line.evalDeriv2(1.0, q, -1), -100);
    EXPECT_EQ(line.evalDeriv3(1.0, p, -1), -100);
    EXPECT_EQ(line.evalPoint(1.0, q), -100);
    EXPECT_EQ(q, P3(0, 0, 0)) << "the point form zeroes first";
    EXPECT_EQ(line.evalDerivatives(rows, 1.0, 3, -1), 0);

    Numerix::LogCapture capture(nullptr, 0);
    line.log(GetLogger(), static_cast<ELogLevel>(4));
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{
                                   L"--- begin snapout GeoLineFunction ---", L"snapout direction vector",
                                   L"--- snap out PointT3 : 4.00000000, 5.00000000, 6.00000000",
                                   L"snapout origin point",
                                   L"--- snap out PointT3 : 1.00000000, 2.00000000, 3.00000000",
                                   L"--- end snapout GeoLineFunction ---"}));
}
