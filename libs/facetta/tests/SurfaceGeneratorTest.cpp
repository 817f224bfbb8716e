// Plane plus radial-basis surface through a point set: setters, failures and
// reproduction of a noisy height field.

#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointCloudSurfaceGenerator.h>
#include <flexora/VolumeFunctionI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using Facetta::PointCloudSurfaceGenerator;

namespace {

using Point3 = Numerix::PointT<double, 3>;

// A tilted plane with a smooth bump: the surface the samples come from.
double height(double x, double y) { return 0.1 * x - 0.05 * y + 0.3 * std::exp(-(x * x + y * y) / 2.0); }

std::unique_ptr<Facetta::PointCloudI> noisyHeightField(int side, double sigma, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, sigma);
    std::vector<Point3> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double x = -2.0 + 4.0 * i / (side - 1), y = -2.0 + 4.0 * j / (side - 1);
            points.emplace_back(x, y, height(x, y) + g(rng));
        }
    return std::unique_ptr<Facetta::PointCloudI>(Facetta::PointCloudFactory::createPointCloud(points, 3));
}

// The surface image of p: the field at p's projection onto the plane.
Point3 surfaceImage(const Vectora::GeoPlaneI& plane, const Flexora::VolumeFunctionI& field, const Point3& p) {
    Point3 q, image;
    EXPECT_EQ(0, Numerix::MathematicalOperator::getProjectPoint(plane.getOrigin(), plane.getNormal(), p,
                                                                 plane.getNormal(), q));
    EXPECT_TRUE(field.evalPoint(q, image));
    return image;
}

} // namespace

TEST(SurfaceGenerator, SettersRejectValuesOutOfRange) {
    PointCloudSurfaceGenerator gen;
    struct Case {
        const char* name;
        bool accepted;
        bool expected;
    } cases[] = {
        {"negative tolerance", gen.setTolerance(-0.1), false},
        {"negative selection grid", gen.setSelectionGridSize(-1), false},
        {"selection grid 0", gen.setSelectionGridSize(0), true},
        {"sample grid 0", gen.setSampleGridSize(0), false},
        {"centre grid 0", gen.setCenterGridSize(0), false},
        {"shape 0", gen.setShapeParameter(0.0), false},
        {"negative weight", gen.setWeightE3(-1.0), false},
        {"empty sub-cloud", gen.setSubCloud(Facetta::SubCloudS{}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.accepted) << c.name;
    EXPECT_EQ(0.1, gen.tolerance);
    EXPECT_EQ(0, gen.selectionGridSize);
    EXPECT_EQ(50, gen.sampleGridSize);
    EXPECT_EQ(20, gen.centerGridSize);
    EXPECT_EQ(0.1, gen.shapeParameter);
    EXPECT_EQ(10000.0, gen.weightE3);
    EXPECT_FALSE(gen.useIds);
}

TEST(SurfaceGenerator, FailuresHandNothingOut) {
    Vectora::GeoPlaneI* plane = nullptr;
    Flexora::VolumeFunctionI* field = nullptr;
    std::unique_ptr<Facetta::PointCloudSurfaceGeneratorI> made(Facetta::createPointCloudSurfaceGenerator());
    ASSERT_TRUE(made);
    EXPECT_EQ(-1, made->generate(&plane, &field, nullptr, nullptr, nullptr));
    PointCloudSurfaceGenerator gen;

    // Every point in one grid node: too few constraints for the solve.
    auto cloud = noisyHeightField(4, 0.0, 1);
    Facetta::SubCloudS few{{0, 1, 4}, cloud.get()};
    ASSERT_TRUE(gen.setSubCloud(few));
    ASSERT_TRUE(gen.setSelectionGridSize(1));
    EXPECT_EQ(-9, gen.generate(&plane, &field, nullptr, nullptr, nullptr));

    // A deleted id fails its read.
    ASSERT_EQ(0, cloud->deletePoint(4, true));
    EXPECT_EQ(-1, gen.generate(&plane, &field, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, plane);
    EXPECT_EQ(nullptr, field);
}

TEST(SurfaceGenerator, GridSelectionKeepsTheNearestPointPerNode) {
    // Plane z = 0 with the x and y axes; parameters range over [0, 4]^2.
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, uAxis[3] = {1, 0, 0};
    auto plane = Vectora::GeometricFactory::createGeoPlane(origin, normal, uAxis);
    ASSERT_TRUE(plane);
    const std::vector<Point3> points{{0, 4, 0.3}, {4, 0, -0.2}, {0.2, 0.1, 0.1}, {0.1, 0.2, 0.0}, {2.5, 2.5, 0.0},
                                     {4, 4, 0.0}};
    std::vector<PointCloudSurfaceGenerator::ConstraintPair> pairs;
    double u[2], v[2];
    ASSERT_EQ(0, PointCloudSurfaceGenerator::selectConstraints(*plane, points, 0, pairs, u, v));
    ASSERT_EQ(points.size(), pairs.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(0.0, pairs[i].target.distance(points[i]));
        EXPECT_NEAR(0.0, pairs[i].source[2], 1e-15);
    }
    EXPECT_EQ(0.0, u[0]);
    EXPECT_EQ(4.0, u[1]);
    EXPECT_EQ(0.0, v[0]);
    EXPECT_EQ(4.0, v[1]);

    // Two nodes per side, boundaries at 1 and 3: the points in the last half
    // cell fall to bin 0 and lose node (0, 0) to the nearer ones; of the two
    // at equal distance the earlier wins; (2.5, 2.5) takes node (1, 1).
    ASSERT_EQ(0, PointCloudSurfaceGenerator::selectConstraints(*plane, points, 2, pairs, u, v));
    ASSERT_EQ(2u, pairs.size());
    EXPECT_EQ(0.0, pairs[0].target.distance(points[2]));
    EXPECT_EQ(0.0, pairs[1].target.distance(points[4]));
}

TEST(SurfaceGenerator, ReproducesANoisyHeightField) {
    auto cloud = noisyHeightField(41, 0.01, 7);
    PointCloudSurfaceGenerator gen;
    ASSERT_TRUE(gen.setPointCloud(cloud.get()));
    ASSERT_TRUE(gen.setSelectionGridSize(20));
    ASSERT_TRUE(gen.setShapeParameter(0.3));
    // The light smoothing the polisher uses on a region of this size.
    ASSERT_TRUE(gen.setWeightE3(1e-5));
    Vectora::GeoPlaneI* rawPlane = nullptr;
    Flexora::VolumeFunctionI* rawField = nullptr;
    double u[2], v[2];
    ASSERT_EQ(0, gen.generate(&rawPlane, &rawField, nullptr, u, v));
    EXPECT_GT(u[1] - u[0], 3.9);
    EXPECT_GT(v[1] - v[0], 3.9);
    std::unique_ptr<Vectora::GeoPlaneI> plane(rawPlane);
    std::unique_ptr<Flexora::VolumeFunctionI> field(rawField);

    // Images of points over the inner area lie on the noise-free surface.
    double worst = 0.0, sumSq = 0.0;
    int count = 0;
    for (double x = -1.5; x <= 1.5; x += 0.25)
        for (double y = -1.5; y <= 1.5; y += 0.25) {
            const Point3 image = surfaceImage(*plane, *field, Point3(x, y, height(x, y)));
            const double e = std::abs(image[2] - height(image[0], image[1]));
            worst = std::max(worst, e);
            sumSq += e * e;
            ++count;
        }
    // Better than the noise (0.01) of the samples.
    EXPECT_LT(std::sqrt(sumSq / count), 0.005);
    EXPECT_LT(worst, 0.012);

    // A fixed point above the samples pulls the surface up.
    const Point3 fixed(0.0, 0.0, height(0, 0) + 0.05);
    const Point3 before = surfaceImage(*plane, *field, fixed);
    ASSERT_TRUE(gen.setAdditionalPoints({fixed}));
    ASSERT_EQ(0, gen.generate(&rawPlane, &rawField, nullptr, nullptr, nullptr));
    plane.reset(rawPlane);
    field.reset(rawField);
    const Point3 image = surfaceImage(*plane, *field, fixed);
    EXPECT_GT(image[2], before[2] + 0.001);
    EXPECT_LT(image[2], fixed[2]);
}

