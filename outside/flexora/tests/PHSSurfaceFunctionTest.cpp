#include <flexora/PHSSurfaceFunction.h>
#include <flexora/SurfaceDerivativeConstraintStorage.h>

#include <cmath>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

#include <gtest/gtest.h>

using namespace Flexora;
using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

namespace {

// Column-major storage of a matrix given row by row.
std::vector<double> columnMajor(int rows, int cols, const std::vector<double>& rowWise)
{
    std::vector<double> out(static_cast<std::size_t>(rows * cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) out[static_cast<std::size_t>(c * rows + r)] = rowWise[r * cols + c];
    return out;
}

// Triples (one per row) as a column-major N x 3 matrix.
std::vector<double> tripleRows(const std::vector<Point3>& triples)
{
    std::vector<double> rowWise;
    for (const Point3& t : triples) rowWise.insert(rowWise.end(), {t[0], t[1], t[2]});
    return columnMajor(static_cast<int>(triples.size()), 3, rowWise);
}

// Triples (one per column) as a column-major 3 x N matrix: simply the triples in order.
std::vector<double> tripleColumns(const std::vector<Point3>& triples)
{
    std::vector<double> out;
    for (const Point3& t : triples) out.insert(out.end(), {t[0], t[1], t[2]});
    return out;
}

void expectNear(const Point3& actual, const Point3& expected, double tolerance, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " component " << k;
}

Point3 cross(const Point3& a, const Point3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

} // namespace

TEST(FlexoraPHSSurfaceFunction, SingleCentreCubicTerm)
{
    const std::vector<Point2> centres = {{0, 0}};
    const std::vector<Point3> triples = {{1, 0, 0}};
    const std::vector<double> rows = tripleRows(triples), cols = tripleColumns(triples);
    // Both layouts of the coefficient matrix give the same surface.
    const PHSSurfaceFunction byRows(-1, centres, 1, 3, rows.data());
    const PHSSurfaceFunction byColumns(-1, centres, 3, 1, cols.data());

    struct Case {
        double u, v;
        Point3 s, su, sv;
    };
    const Case cases[] = {
        {1, 0, {1, 0, 0}, {3, 0, 0}, {0, 0, 0}},
        {2, 0, {8, 0, 0}, {12, 0, 0}, {0, 0, 0}},
        {0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},       // every radial term vanishes at its centre
        {0, -2, {8, 0, 0}, {0, 0, 0}, {-12, 0, 0}},
    };
    for (const PHSSurfaceFunction* f : {&byRows, &byColumns}) {
        for (const Case& c : cases) {
            Point3 p, su, sv, q;
            ASSERT_EQ(f->evalDeriv1(c.u, c.v, p, su, sv, -1, -1), 0);
            ASSERT_EQ(f->evalPoint(c.u, c.v, q), 0);
            expectNear(p, c.s, 1e-12, "S");
            expectNear(q, c.s, 1e-12, "evalPoint");
            expectNear(su, c.su, 1e-12, "Su");
            expectNear(sv, c.sv, 1e-12, "Sv");
        }
    }
}

TEST(FlexoraPHSSurfaceFunction, PlaneWithoutCentres)
{
    const Point3 c0(1, 2, 3), c1(1, 1, 0), c2(0, 1, 2);
    const std::vector<Point3> triples = {c0, c1, c2};
    const std::vector<double> rows = tripleRows(triples);
    const PHSSurfaceFunction plane(1, {}, 3, 3, rows.data());
    const Point3 expectedNormal = [&] {
        Point3 n = cross(c1, c2);
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        return Point3(n[0] / l, n[1] / l, n[2] / l);
    }();
    for (double u : {-1.5, 0.0, 2.0}) {
        for (double v : {-0.5, 0.25, 3.0}) {
            Point3 p, n;
            ASSERT_EQ(plane.evalPoint(u, v, p), 0);
            expectNear(p, Point3(c0[0] + c1[0] * u + c2[0] * v, c0[1] + c1[1] * u + c2[1] * v,
                                 c0[2] + c1[2] * u + c2[2] * v),
                       1e-12, "plane point");
            ASSERT_EQ(plane.evalNormal(u, v, n), 0);
            expectNear(n, expectedNormal, 1e-12, "normal");
        }
    }
}

TEST(FlexoraPHSSurfaceFunction, ParallelDerivativesGiveNoNormal)
{
    // Su = (1, 2, 0) and Sv = (2, 4, 0) everywhere.
    const std::vector<Point3> triples = {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}};
    const std::vector<double> rows = tripleRows(triples);
    const PHSSurfaceFunction f(1, {}, 3, 3, rows.data());
    double n[3] = {7, 7, 7};
    EXPECT_EQ(f.evalNormal(0.5, 0.5, n), -101);
    for (double x : n) EXPECT_EQ(x, 0.0); // the unnormalised product
    // All coefficients zero (three rows, four columns): Su = Sv = 0.
    const std::vector<double> zeros(12, 0.0);
    const PHSSurfaceFunction g(1, {}, 3, 4, zeros.data());
    Point3 m(7, 7, 7);
    EXPECT_EQ(g.evalNormal(0, 0, m), -101);
    EXPECT_EQ(m, Point3(0, 0, 0));
}

TEST(FlexoraPHSSurfaceFunction, FixedAnswersAndRefusedOrders)
{
    const std::vector<Point3> triples = {{1, 0, 0}};
    const std::vector<double> rows = tripleRows(triples);
    const PHSSurfaceFunction f(-1, {{0, 0}}, 1, 3, rows.data());
    EXPECT_EQ(f.getGeometricType(), Vectora::eGeoAccumulatedSurfaceFunction);
    EXPECT_EQ(f.getGeometricType(), 25);
    EXPECT_EQ(f.getDimension(), 3);
    EXPECT_EQ(f.getMaxDerivativeOrder(), 1);
    std::vector<Vectora::DegenerateUVRangeS> ranges(2);
    EXPECT_FALSE(f.getDegenerateRanges(ranges, 1e-6));
    EXPECT_EQ(ranges.size(), 2u);
    int kind = 9;
    Numerix::RangeT<double> period;
    EXPECT_FALSE(f.getPeriodicity(Vectora::eParameterU, &kind, &period));
    EXPECT_EQ(kind, 9);

    Point3 p(5, 5, 5), a, b, c, d, e, g, h, i, j;
    EXPECT_EQ(f.evalDeriv2(1, 0, p, a, b, c, d, e, -1, -1), -100);
    EXPECT_EQ(f.evalDeriv3(1, 0, p, a, b, c, d, e, g, h, i, j, -1, -1), -100);
    EXPECT_EQ(p, Point3(5, 5, 5));

    Point3 entries[3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
    for (int order : {-1, 2, 3}) {
        EXPECT_EQ(f.evalDerivatives(entries, 1, 0, order, -1, -1), -3) << order;
        EXPECT_EQ(entries[0], Point3(5, 5, 5));
    }
    ASSERT_EQ(f.evalDerivatives(entries, 2, 0, 0, -1, -1), 0);
    EXPECT_EQ(entries[0], Point3(8, 0, 0));
    EXPECT_EQ(entries[1], Point3(5, 5, 5));
    ASSERT_EQ(f.evalDerivatives(entries, 2, 0, 1, -1, -1), 0);
    EXPECT_EQ(entries[1], Point3(12, 0, 0));
    EXPECT_EQ(entries[2], Point3(0, 0, 0));
    // Curvature needs second derivatives, which this surface refuses.
    double k1 = 0, k2 = 0;
    EXPECT_LT(f.getCurvature(1, 0, &k1, &k2, a, b), 0);
}

TEST(FlexoraPHSSurfaceFunction, FirstDerivativesMatchCentralDifferences)
{
    const std::vector<Point2> centres = {{0, 0}, {1, 0.5}, {-0.5, 1.5}, {0.3, -0.8}};
    for (int degree : {-1, 0, 1, 2}) {
        const int m = degree < 0 ? 0 : (degree + 1) * (degree + 2) / 2;
        std::vector<Point3> triples;
        for (int i = 0; i < static_cast<int>(centres.size()) + m; ++i)
            triples.emplace_back(std::sin(1.0 + i), std::cos(2.0 * i) - 0.3, 0.5 * i - 1.0);
        const std::vector<double> cols = tripleColumns(triples);
        const PHSSurfaceFunction f(degree, centres, 3, static_cast<int>(triples.size()), cols.data());
        const double h = 1e-5;
        for (const Point2& at : {Point2(0.2, 0.1), Point2(1, 0.5), Point2(-1.3, 2.2), Point2(0.31, -0.79)}) {
            Point3 p, su, sv, pu1, pu0, pv1, pv0;
            ASSERT_EQ(f.evalDeriv1(at[0], at[1], p, su, sv, -1, -1), 0);
            f.evalPoint(at[0] + h, at[1], pu1);
            f.evalPoint(at[0] - h, at[1], pu0);
            f.evalPoint(at[0], at[1] + h, pv1);
            f.evalPoint(at[0], at[1] - h, pv0);
            for (int k = 0; k < 3; ++k) {
                const double du = (pu1[k] - pu0[k]) / (2 * h);
                const double dv = (pv1[k] - pv0[k]) / (2 * h);
                EXPECT_NEAR(su[k], du, 1e-6 * std::max(1.0, std::abs(du))) << "degree " << degree;
                EXPECT_NEAR(sv[k], dv, 1e-6 * std::max(1.0, std::abs(dv))) << "degree " << degree;
            }
            // The normal is the unit cross product of these derivatives.
            Point3 n;
            ASSERT_EQ(f.evalNormal(at[0], at[1], n), 0);
            const Point3 c = cross(su, sv);
            const double l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            expectNear(n, Point3(c[0] / l, c[1] / l, c[2] / l), 1e-12, "normal");
        }
    }
}

TEST(FlexoraPHSSurfaceFunction, CentresFromActiveStorageConstraints)
{
    auto storage = SurfaceDerivativeConstraintStorage::create();
    ASSERT_TRUE(storage);
    const double direction[2] = {1, 0};
    const Point3 values[2] = {{0, 0, 0}, {0, 0, 0}};
    const double p0[2] = {0.5, 0.5}, pInactive[2] = {9, 9}, p2[2] = {-1, 2};
    storage->addConstraint(0, p0, direction, values, nullptr);
    storage->addConstraint(-1, pInactive, direction, nullptr, nullptr);
    storage->addConstraint(1, p2, direction, values, nullptr);

    // Two centres and a linear polynomial: five triples.
    const std::vector<Point3> triples = {{1, 2, 3}, {-1, 0.5, 2}, {0.1, 0.2, 0.3}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<double> rows = tripleRows(triples);
    const PHSSurfaceFunction fromStorage(*storage, 5, 3, rows.data());
    const PHSSurfaceFunction explicitCentres(1, {{0.5, 0.5}, {-1, 2}}, 5, 3, rows.data());
    for (const Point2& at : {Point2(0, 0), Point2(9, 9), Point2(0.5, 0.5), Point2(-2, 1)}) {
        Point3 a, b, sua, sub, sva, svb;
        fromStorage.evalDeriv1(at[0], at[1], a, sua, sva, -1, -1);
        explicitCentres.evalDeriv1(at[0], at[1], b, sub, svb, -1, -1);
        EXPECT_EQ(a, b);
        EXPECT_EQ(sua, sub);
        EXPECT_EQ(sva, svb);
    }
    // Spot value: at (0.5, 0.5) only the second centre contributes, r = sqrt(1.5^2 + 1.5^2).
    Point3 s;
    fromStorage.evalPoint(0.5, 0.5, s);
    const double r3 = std::pow(std::sqrt(4.5), 3);
    expectNear(s, Point3(-r3 + 0.1 + 0.5, 0.5 * r3 + 0.2 + 0.5, 2 * r3 + 0.3), 1e-12, "storage surface");
}

TEST(FlexoraPHSSurfaceFunction, TraceAndSilentLog)
{
    const std::vector<Point3> triples = {{1, 0, 0}, {0.5, -2, 0.25}};
    const std::vector<double> rows = tripleRows(triples);
    {
        Numerix::LogCapture capture("Flexora::PHSSurfaceFunction::PHSSurfaceFunction", 0);
        const PHSSurfaceFunction f(-1, {{0, 0}, {1, 1}}, 2, 3, rows.data());
        const std::vector<std::wstring> expected = {
            L"--- begin Flexora::PHSSurfaceFunction::PHSSurfaceFunction ---",
            L"TPS factors : 1.00000000, 0.00000000, 0.00000000",
            L"TPS factors : 0.50000000, -2.00000000, 0.25000000",
            L"--- end Flexora::PHSSurfaceFunction::PHSSurfaceFunction ---",
        };
        EXPECT_EQ(capture.texts(), expected);
        capture.clear();
        f.log(GetLogger(), eLogLevelError);
        EXPECT_TRUE(capture.texts().empty());
    }
    Numerix::LogCapture capture("Flexora::Other", 0);
    const PHSSurfaceFunction g(-1, {{0, 0}, {1, 1}}, 2, 3, rows.data());
    EXPECT_TRUE(capture.texts().empty());
}

TEST(FlexoraPHSSurfaceFunction, ShortOrMissingCoefficientsCountAsZero)
{
    // Degree 1 with one centre needs four triples; only two are given.
    const std::vector<Point3> triples = {{1, 0, 0}, {2, 3, 4}};
    const std::vector<double> rows = tripleRows(triples);
    const PHSSurfaceFunction shortMatrix(1, {{0, 0}}, 2, 3, rows.data());
    Point3 p, su, sv;
    ASSERT_EQ(shortMatrix.evalDeriv1(2, 1, p, su, sv, -1, -1), 0);
    const double r = std::sqrt(5.0);
    expectNear(p, Point3(r * r * r + 2, 3, 4), 1e-12, "short matrix");
    expectNear(su, Point3(3 * 2 * r, 0, 0), 1e-12, "short matrix Su");

    const PHSSurfaceFunction none(2, {{0, 0}, {1, 0}}, 8, 3, nullptr);
    ASSERT_EQ(none.evalPoint(0.3, 0.4, p), 0);
    EXPECT_EQ(p, Point3(0, 0, 0));

    // A degree beyond 2 is read as 2: six polynomial triples after the radial ones.
    const std::vector<Point3> quadratic = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    const std::vector<double> q = tripleRows(quadratic);
    const PHSSurfaceFunction high(5, {}, 6, 3, q.data());
    const PHSSurfaceFunction two(2, {}, 6, 3, q.data());
    for (const PHSSurfaceFunction* f : {&high, &two}) {
        // Monomials 1, u, v, uv, u^2, v^2 at (u, v) = (3, -2).
        ASSERT_EQ(f->evalDeriv1(3, -2, p, su, sv, -1, -1), 0);
        expectNear(p, Point3(1 + 2 * 3 + 3 * -2 + 4 * -6 + 5 * 9 + 6 * 4, 0, 0), 1e-12, "quadratic");
        expectNear(su, Point3(2 + 4 * -2 + 2 * 5 * 3, 0, 0), 1e-12, "quadratic Su");
        expectNear(sv, Point3(3 + 4 * 3 + 2 * 6 * -2, 0, 0), 1e-12, "quadratic Sv");
    }
}
