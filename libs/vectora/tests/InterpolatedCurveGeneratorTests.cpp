// Interpolated curve generator: direct open and closed curves, and adaptive
// refinement through a caller's point source.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoInterpolatedCurveGeneratorI.h>

using Vectora::GeoInterpolatedCurveGeneratorI;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

namespace {

std::unique_ptr<GeoInterpolatedCurveGeneratorI> generator() {
    return std::unique_ptr<GeoInterpolatedCurveGeneratorI>(
        GeoInterpolatedCurveGeneratorI::createInterpolatedCurveGenerator());
}

// Offers, for every segment, the point of a circle of radius 5 at the
// middle angle of the segment's two end points.
class CircleSource final : public Vectora::GeoCurvePointInterpolatorIT<double, 3> {
public:
    explicit CircleSource(bool offer = true, double push = 0.0) : m_offer(offer), m_push(push) {}
    int setPoints(const std::vector<Point>& points, const std::vector<int>& indices,
                  const std::vector<double>&) override {
        m_points = &points;
        m_indices = indices;
        ++passes;
        return 0;
    }
    int projectPoint(const Point& point, Point& projected) override {
        projected = point;
        return 0;
    }
    int getSegmentPoint(int segment, Point& point) override {
        if (!m_offer) return 1;
        const Point& a = (*m_points)[m_indices[segment]];
        const Point& b = (*m_points)[m_indices[segment + 1]];
        const double angle = 0.5 * (std::atan2(a[1], a[0]) + std::atan2(b[1], b[0]));
        const double radius = 5.0 + m_push * (segment % 2 ? 1.0 : -1.0);
        point = Point(radius * std::cos(angle), radius * std::sin(angle), 0.0);
        return 0;
    }
    void onPointInserted(int, int) override { ++inserted; }

    int passes = 0;
    int inserted = 0;

private:
    bool m_offer;
    double m_push;
    const std::vector<Point>* m_points = nullptr;
    std::vector<int> m_indices;
};

std::vector<Point3> arcPoints(int count) {
    std::vector<Point3> points;
    for (int i = 0; i < count; ++i) {
        const double angle = std::numbers::pi / 2 * i / (count - 1);
        points.emplace_back(5 * std::cos(angle), 5 * std::sin(angle), 0.0);
    }
    return points;
}

} // namespace

TEST(InterpolatedCurveGenerator, DirectCurvesOpenAndClosed) {
    auto maker = generator();
    std::unique_ptr<Vectora::GeoBSplineCurveI> curve;
    double range[2];
    const std::vector<Point3> one = {Point3(1, 2, 3)};
    EXPECT_EQ(maker->generate(one, range, curve), Vectora::eGeoOutOfRange);
    EXPECT_EQ(maker->generate(arcPoints(4), {1, 1}, range, curve), Vectora::eGeoFailed);
    std::vector<Point3> almostClosed = {Point3(0, 0, 0), Point3(1, 1, 0), Point3(0.001, 0, 0)};
    EXPECT_EQ(maker->generate(almostClosed, range, curve), Vectora::eGeoFailed);
    EXPECT_FALSE(curve);

    ASSERT_EQ(maker->generate(arcPoints(6), range, curve), 0);
    ASSERT_TRUE(curve);
    EXPECT_FALSE(curve->isRational());
    EXPECT_NEAR(range[1], 6 * 2 * 5 * std::sin(std::numbers::pi / 20) * 5 / 6, 1e-12);

    // A planar ring closing within the tolerance ignores the tangents.
    std::vector<Point2> ring;
    for (int i = 0; i <= 8; ++i)
        ring.emplace_back(std::cos(i * std::numbers::pi / 4), std::sin(i * std::numbers::pi / 4) + (i == 8 ? 1e-4 : 0));
    const double tangent[2] = {1, 0};
    ASSERT_EQ(maker->generate(ring, range, curve, tangent, tangent), 0);
    int kind = 0;
    ASSERT_TRUE(curve->getPeriodicity(&kind, nullptr));
    EXPECT_EQ(kind, 1);
    EXPECT_FALSE(maker->setTolerance(0.0));
}

TEST(InterpolatedCurveGenerator, AdaptiveRefinementFollowsTheSource) {
    auto maker = generator();
    ASSERT_TRUE(maker->setTolerance(1e-5));
    std::vector<Point3> points = arcPoints(3);
    std::vector<int> indices = {0, 1, 2};
    std::vector<double> parameters;
    std::unique_ptr<Vectora::GeoBSplineCurveI> curve;
    CircleSource source;
    ASSERT_EQ(maker->generateAdaptively(source, points, indices, parameters, curve, 20), 0);
    ASSERT_TRUE(curve);
    EXPECT_GT(source.inserted, 0);
    EXPECT_EQ(indices.size(), points.size());
    for (int i = 0; i <= 50; ++i) {
        Point3 p;
        curve->evalPoint(parameters.back() * i / 50.0, p);
        EXPECT_NEAR(p.length(), 5.0, 1e-4);
    }

    // A source that offers nothing: one pass, the given points interpolated.
    std::vector<Point3> fixed = arcPoints(4);
    std::vector<int> all = {0, 1, 2, 3};
    CircleSource silent(false);
    ASSERT_EQ(maker->generateAdaptively(silent, fixed, all, parameters, curve, 20), 0);
    EXPECT_EQ(silent.passes, 1);
    EXPECT_EQ(fixed.size(), 4u);

    // A source whose points always zigzag off the curve: stopped by the limit.
    std::vector<Point3> zig = arcPoints(3);
    std::vector<int> zigIndices = {0, 1, 2};
    CircleSource zigzag(true, 0.1);
    EXPECT_EQ(maker->generateAdaptively(zigzag, zig, zigIndices, parameters, curve, 3), Vectora::eGeoNotConverged);
    EXPECT_TRUE(curve);
    EXPECT_EQ(zigzag.passes, 3);

    std::vector<Point3> single = {Point3()};
    std::vector<int> singleIndex = {0};
    EXPECT_EQ(maker->generateAdaptively(source, single, singleIndex, parameters, curve, 5), Vectora::eGeoOutOfRange);
}
