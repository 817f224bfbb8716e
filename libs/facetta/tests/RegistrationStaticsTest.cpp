// Rigid motion estimates, the correspondence search and the ICP statics.
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/RegistrationOperator.h>

#include "PolyHedronTestSupport.h"
#include "RegistrationHarness.h"
#include "registration/NearestToolSet.h"
#include "registration/RegistrationInnerOperator.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

namespace {

using Facetta::RegistrationInnerOperator;
using Facetta::RegistrationOperator;
using Facetta::Registration::CorrespondS;
using Facetta::Registration::NearestToolSet;
using Point3 = Numerix::PointT<double, 3>;

Eigen::Matrix4d toEigen(const Numerix::Matrix4& m) {
    Eigen::Matrix4d e;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e(i, j) = m.getElement(i, j);
    return e;
}

std::vector<Point3> randomPoints(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    std::vector<Point3> out(n);
    for (Point3& p : out) p = Point3(u(random), u(random), u(random));
    return out;
}

std::vector<Point3> movedBy(const Eigen::Matrix4d& m, const std::vector<Point3>& points) {
    std::vector<Point3> out;
    for (const Point3& p : points) out.push_back(RegistrationHarness::apply(m, p));
    return out;
}

std::vector<CorrespondS> pairsOf(const std::vector<Point3>& source, const std::vector<Point3>& target) {
    std::vector<CorrespondS> pairs(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        pairs[i].isValid = true;
        pairs[i].sourcePoint = &source[i];
        pairs[i].targetPoint = target[i];
    }
    return pairs;
}

Eigen::Matrix3Xd columns(const std::vector<Point3>& points) {
    Eigen::Matrix3Xd m(3, static_cast<Eigen::Index>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        m.col(static_cast<Eigen::Index>(i)) = Eigen::Vector3d(points[i][0], points[i][1], points[i][2]);
    return m;
}

// Every 3D estimate recovers a known motion and agrees with Eigen's SVD-based
// rigid fit (no scaling).
TEST(RegistrationEstimate, QuaternionOverloadsRecoverKnownMotion) {
    struct Case {
        std::size_t points;
        double degrees;
        double shift;
    };
    for (const Case& c : {Case{3, 37.0, 2.5}, Case{12, 3.0, 0.4}, Case{200, 170.0, 15.0}}) {
        SCOPED_TRACE(c.points);
        const Eigen::Matrix4d truth = RegistrationHarness::knownMotion(c.degrees, c.shift);
        const std::vector<Point3> source = randomPoints(c.points, static_cast<unsigned>(c.points));
        const std::vector<Point3> target = movedBy(truth, source);
        const Eigen::Matrix4d peer = Eigen::umeyama(columns(source), columns(target), false);
        EXPECT_LT((peer - truth).cwiseAbs().maxCoeff(), 1e-12);

        std::vector<std::int32_t> ids(c.points);
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int32_t>(i);
        Numerix::Matrix4 list, byIds, pivot;
        ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(source, target, list), 0);
        ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(source, target, ids, byIds), 0);
        ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(source, source[0], target, target[0], ids, pivot),
                  0);
        for (const Numerix::Matrix4* m : {&list, &byIds, &pivot})
            EXPECT_LT((toEigen(*m) - peer).cwiseAbs().maxCoeff(), 1e-12);
        if (c.points >= 10) {
            Numerix::Matrix4 fromPairs;
            ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(pairsOf(source, target), fromPairs), 0);
            EXPECT_LT((toEigen(fromPairs) - peer).cwiseAbs().maxCoeff(), 1e-12);
        }
        // The rotation vector: axis times half the angle.
        Point3 rotation;
        ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(source, target, ids, rotation), 0);
        const Eigen::AngleAxisd aa(Eigen::Matrix3d(truth.block<3, 3>(0, 0)));
        const Eigen::Vector3d expected = aa.axis() * aa.angle() / 2.0;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(rotation[a], expected[a], 1e-12);
    }
}

TEST(RegistrationEstimate, IdenticalSetsGiveIdentity) {
    const std::vector<Point3> points = randomPoints(20, 3);
    std::vector<std::int32_t> ids = {0, 4, 7, 11};
    Numerix::Matrix4 m;
    ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(points, points, m), 0);
    EXPECT_LT((toEigen(m) - Eigen::Matrix4d::Identity()).cwiseAbs().maxCoeff(), 1e-12);
    Point3 rotation(9, 9, 9);
    ASSERT_EQ(RegistrationOperator::estimateTransformationMatrix(points, points, ids, rotation), 0);
    EXPECT_EQ(rotation, Point3(0, 0, 0));
}

TEST(RegistrationEstimate, RefusedInputLeavesOutputAlone) {
    const std::vector<Point3> points = randomPoints(12, 5);
    const std::vector<Point3> two(points.begin(), points.begin() + 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Point3> poisoned = points;
    poisoned[3] = Point3(nan, 0.0, 0.0);
    std::vector<CorrespondS> nine = pairsOf(points, points);
    nine[0].isValid = nine[1].isValid = nine[2].isValid = false;
    Numerix::Matrix4 sentinel;
    sentinel.setElement(0, 3, 42.0);
    struct Case {
        const char* what;
        int expected;
        std::function<int(Numerix::Matrix4&)> run;
    };
    const std::vector<Case> cases = {
        {"two points", -20, [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrix(two, two, m); }},
        {"short target", -1,
         [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrix(points, two, m); }},
        {"two ids", -20,
         [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrix(points, points, {0, 1}, m); }},
        {"id outside", -1,
         [&](Numerix::Matrix4& m) {
             return RegistrationOperator::estimateTransformationMatrix(points, points, {0, 1, 12}, m);
         }},
        {"nine valid pairs", -20,
         [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrix(nine, m); }},
        // A decomposition that cannot be made is a failure, never 0 with the
        // matrix left as it was.
        {"non-finite pair", -19,
         [&](Numerix::Matrix4& m) {
             return RegistrationOperator::estimateTransformationMatrix(pairsOf(poisoned, points), m);
         }},
        {"non-finite list", -19,
         [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrix(poisoned, points, m); }},
        {"empty point-to-plane", -20,
         [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrixWithNormals({}, m); }},
        {"nine point-to-plane", -20,
         [&](Numerix::Matrix4& m) { return RegistrationOperator::estimateTransformationMatrixWithNormals(nine, m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Numerix::Matrix4 m = sentinel;
        EXPECT_EQ(c.run(m), c.expected);
        EXPECT_EQ(m.getElement(0, 3), 42.0);
    }
}

TEST(RegistrationEstimate, RotationMatrixOfRotationVector) {
    Numerix::Matrix3 m;
    RegistrationOperator::getRotationMatrix(Point3(0, 0, M_PI / 4.0), m);
    const double expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.getElement(i, j), expected[i][j], 1e-15);
    RegistrationOperator::getRotationMatrix(Point3(0, 0, 0), m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m.getElement(i, j), i == j ? 1.0 : 0.0);
}

TEST(RegistrationEstimate, RotationByEdge) {
    const std::vector<Point3> before = {Point3(1, 0, 0), Point3(0, 1, 0), Point3(-1, -1, 0)};
    // Turned by 90 degrees about z.
    const std::vector<Point3> after = {Point3(0, 1, 0), Point3(-1, 0, 0), Point3(1, -1, 0)};
    Point3 rotation;
    ASSERT_EQ(RegistrationOperator::estimateRotationByEdge(before, after, rotation), 0);
    EXPECT_NEAR(rotation[0], 0.0, 1e-12);
    EXPECT_NEAR(rotation[1], 0.0, 1e-12);
    EXPECT_NEAR(rotation[2], 0.7853981633974483, 1e-12);
    Point3 untouched(5, 5, 5);
    EXPECT_EQ(RegistrationOperator::estimateRotationByEdge({before[0], before[1]}, after, untouched), -1);
    EXPECT_EQ(untouched, Point3(5, 5, 5));
}

// Normals all along z constrain alpha, beta and tz only; the others stay 0.
TEST(RegistrationEstimate, PointToPlaneSolvesOnlyConstrainedUnknowns) {
    const double alpha = 0.01, beta = -0.02, tz = 0.3;
    std::vector<Point3> source, target;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = i * 1.5 - 2.0, y = j * 1.2 - 1.0;
            source.emplace_back(x, y, 0.0);
            target.emplace_back(x + 0.7, y - 0.4, alpha * y - beta * x + tz);  // slid in-plane as well
        }
    std::vector<CorrespondS> pairs = pairsOf(source, target);
    for (CorrespondS& c : pairs) c.targetNormal = Point3(0, 0, 1);
    Numerix::Matrix4 m;
    ASSERT_EQ(RegistrationOperator::estimateTransformationMatrixWithNormals(pairs, m), 0);
    const Eigen::Matrix3d r = (Eigen::AngleAxisd(beta, Eigen::Vector3d::UnitY()) *
                               Eigen::AngleAxisd(alpha, Eigen::Vector3d::UnitX()))
                                  .toRotationMatrix();
    const Eigen::Matrix4d e = toEigen(m);
    EXPECT_LT((e.block<3, 3>(0, 0) - r).cwiseAbs().maxCoeff(), 1e-12);
    EXPECT_EQ(e(0, 3), 0.0);
    EXPECT_EQ(e(1, 3), 0.0);
    EXPECT_NEAR(e(2, 3), tz, 1e-12);
}

// Ten copies of one pair: every unknown is touched but the system has rank 1.
TEST(RegistrationEstimate, PointToPlaneRankDeficientFails) {
    const std::vector<Point3> source(10, Point3(1, 2, 3)), target(10, Point3(1.5, 2, 3));
    std::vector<CorrespondS> pairs = pairsOf(source, target);
    for (CorrespondS& c : pairs) c.targetNormal = Point3(1, 1, 1);
    Numerix::Matrix4 m;
    m.setElement(0, 3, 42.0);
    EXPECT_EQ(RegistrationOperator::estimateTransformationMatrixWithNormals(pairs, m), -19);
    EXPECT_EQ(m.getElement(0, 3), 42.0);
}

// --- correspondence search -------------------------------------------------

struct MeshTarget {
    FacettaMeshTest::MeshPtr mesh;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    Facetta::Registration::TargetPolyHedronInfoS info;

    explicit MeshTarget(FacettaMeshTest::MeshPtr m) : mesh(std::move(m)) {
        tree.reset(Facetta::BVHFactory::createBVHFace(mesh.get()));
        tree->create(10, 2147483647, 1);
        info.polyHedron = mesh.get();
        info.faceTree = tree.get();
        info.faceNormals.resize(static_cast<std::size_t>(mesh->getNumberOfFaceSlots()));
        for (std::int32_t f = 0; f < mesh->getNumberOfFaceSlots(); ++f)
            mesh->getNormalOfFace(f, info.faceNormals[static_cast<std::size_t>(f)], nullptr);
    }
};

void markPoints(Facetta::PointCloudI& cloud, std::int32_t attribute, const std::vector<std::int32_t>& ids) {
    Facetta::PointAttributeU one{};
    one.iValue = 1;
    ASSERT_EQ(cloud.enableAttribute(attribute, &one), 0);
    Facetta::PointAttributeU eight{};
    eight.iValue = 8;
    for (const std::int32_t id : ids) ASSERT_EQ(cloud.setAttribute(id, attribute, eight, true), 0);
}

// A strip of two squares in z = 0: vertex 2 is (1, 0), vertex 4 is (2, 0).
TEST(RegistrationSearch, MarkedHitsOnMeshTarget) {
    const Point3 onEdge(1.5, -0.3, 0.0), atVertex(2.3, -0.3, 0.0), inFace(0.7, 0.2, 0.4);
    struct Case {
        const char* what;
        std::vector<std::int32_t> marked;  // empty: attribute not enabled
        bool enable;
        Point3 query;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"edge, one end marked", {2}, true, onEdge, true},
        {"edge, both ends marked", {2, 4}, true, onEdge, false},
        {"vertex marked", {4}, true, atVertex, false},
        {"vertex not marked", {2}, true, atVertex, true},
        {"inside a face", {0, 1, 2, 3, 4, 5}, true, inFace, true},
        {"mark not enabled", {}, false, atVertex, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshTarget target(FacettaMeshTest::makeStrip(2));
        if (c.enable) markPoints(*target.mesh->getPointCloudI(), 10002, c.marked);
        NearestToolSet set(2);
        const std::vector<Point3> source = {c.query};
        std::vector<CorrespondS> pairs;
        ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(source, target.info, 1.0, true, set.tools(), pairs), 0);
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].isValid, c.valid);
        // Without rejection every hit counts.
        ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(source, target.info, 1.0, false, set.tools(), pairs), 0);
        EXPECT_TRUE(pairs[0].isValid);
        EXPECT_EQ(pairs[0].sourcePoint, &source[0]);
        EXPECT_NEAR(std::fabs(pairs[0].targetNormal[2]), 1.0, 1e-15);
    }
}

TEST(RegistrationSearch, RadiusEmptyInputAndNoTools) {
    MeshTarget target(FacettaMeshTest::makeStrip(2));
    NearestToolSet set(1);
    std::vector<CorrespondS> pairs(3);
    pairs[0].isValid = true;
    std::vector<Facetta::Registration::BVHNearestTraceToolS> none;
    EXPECT_EQ(RegistrationInnerOperator::getCorrespondences({Point3(0, 0, 0)}, target.info, 1.0, false, none, pairs), -1);
    EXPECT_EQ(pairs.size(), 3u);
    EXPECT_TRUE(pairs[0].isValid);
    ASSERT_EQ(RegistrationInnerOperator::getCorrespondences({}, target.info, 1.0, false, set.tools(), pairs), 0);
    EXPECT_TRUE(pairs.empty());
    const std::vector<Point3> far = {Point3(0.5, 0.5, 3.0), Point3(0.5, 0.5, 0.9)};
    ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(far, target.info, 1.0, false, set.tools(), pairs), 0);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_FALSE(pairs[0].isValid);
    EXPECT_TRUE(pairs[1].isValid);
}

TEST(RegistrationSearch, CloudTargetNormalsAndMarks) {
    std::vector<Point3> points = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(2, 0, 0)};
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(points, 3));
    std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(cloud.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    Facetta::Registration::TargetPointCloudInfoS info;
    info.pointCloud = cloud.get();
    info.pointTree = tree.get();
    info.pointNormals = {Point3(0, 0, 1), Point3(0, 1, 0)};  // none for point 2
    markPoints(*cloud, 10002, {1});
    NearestToolSet set(1);
    const std::vector<Point3> source = {Point3(0.1, 0, 0), Point3(1.1, 0, 0), Point3(2.1, 0, 0)};
    std::vector<CorrespondS> pairs;
    ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(source, info, 0.5, false, set.tools(), pairs), 0);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].targetNormal, Point3(0, 0, 1));
    EXPECT_EQ(pairs[1].targetNormal, Point3(0, 1, 0));
    EXPECT_EQ(pairs[2].targetNormal, Point3(0, 0, 0));
    EXPECT_EQ(pairs[2].targetPoint, Point3(2, 0, 0));
    ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(source, info, 0.5, true, set.tools(), pairs), 0);
    EXPECT_TRUE(pairs[0].isValid);
    EXPECT_FALSE(pairs[1].isValid);
    EXPECT_TRUE(pairs[2].isValid);
}

// Below 101 points the calling thread searches with tool 0 alone; from 101 on
// each of 8 tools takes floor(n / 8) points and the last the rest. A tool's
// hit vector keeps its last query's hit, so it tells the end of its range.
TEST(RegistrationSearch, SplitOverToolsMatchesSerialRun) {
    MeshTarget target(FacettaMeshTest::makeStrip(200));
    for (const std::size_t n : {std::size_t{100}, std::size_t{101}}) {
        SCOPED_TRACE(n);
        std::vector<Point3> source;
        for (std::size_t i = 0; i < n; ++i) source.emplace_back(0.5 + static_cast<double>(i), 0.5, 0.25);
        NearestToolSet eight(8), one(1);
        std::vector<CorrespondS> split, serial;
        ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(source, target.info, 1.0, false, eight.tools(), split), 0);
        ASSERT_EQ(RegistrationInnerOperator::getCorrespondences(source, target.info, 1.0, false, one.tools(), serial), 0);
        ASSERT_EQ(split.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(split[i].isValid);
            EXPECT_EQ(split[i].targetPoint, serial[i].targetPoint);
            EXPECT_EQ(split[i].sourcePoint, &source[i]);
        }
        const auto& tools = eight.tools();
        if (n == 100) {
            EXPECT_EQ(tools[0].hits.front().point[0], 99.5);
            for (std::size_t k = 1; k < 8; ++k) EXPECT_TRUE(tools[k].hits.empty());
        } else {
            for (std::size_t k = 0; k < 8; ++k) {
                const double last = k == 7 ? 100.5 : static_cast<double>((k + 1) * 12 - 1) + 0.5;
                ASSERT_FALSE(tools[k].hits.empty());
                EXPECT_EQ(tools[k].hits.front().point[0], last) << k;
            }
        }
    }
}

// --- ICP statics ---------------------------------------------------------

// A flat 10 x 10 grid (unit cells, normals +z) as a mesh target.
FacettaMeshTest::MeshPtr plate(int n) {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) points.emplace_back(i, j, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            faces.push_back({a, b, d});
            faces.push_back({a, d, c});
        }
    return FacettaMeshTest::makeMesh(points, faces);
}

std::vector<Point3> platePoints(int n, double z) {
    std::vector<Point3> out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) out.emplace_back(i + 0.3, j + 0.6, z);
    return out;
}

TEST(RegistrationIcp, EdgeCasesOfTheLoops) {
    MeshTarget target(plate(10));
    NearestToolSet set(2);
    std::vector<CorrespondS> pairs;
    {
        SCOPED_TRACE("limit 0");
        std::vector<Point3> source = platePoints(5, 0.5);
        const std::vector<Point3> before = source;
        double radius = 2.0;
        Numerix::Matrix4 m;
        EXPECT_EQ(RegistrationOperator::iterativeClosestPoint(0, source, target.info, radius, 0.1, 1e-6, false, pairs,
                                                              set.tools(), m),
                  0);
        EXPECT_EQ(source, before);
        EXPECT_EQ(radius, 2.0);
    }
    {
        SCOPED_TRACE("nine pairs");
        std::vector<Point3> source = platePoints(3, 0.5);
        double radius = 2.0;
        Numerix::Matrix4 m;
        EXPECT_EQ(RegistrationOperator::iterativeClosestPoint(5, source, target.info, radius, 0.1, 1e-6, false, pairs,
                                                              set.tools(), m),
                  -19);
        EXPECT_EQ(source, platePoints(3, 0.5));
    }
    {
        SCOPED_TRACE("on the target");
        std::vector<Point3> source = platePoints(6, 0.0);
        double radius = 2.0;
        Numerix::Matrix4 m;
        EXPECT_EQ(RegistrationOperator::iterativeClosestPoint(5, source, target.info, radius, 0.1, 1e-9, false, pairs,
                                                              set.tools(), m),
                  0);
        EXPECT_LT((toEigen(m) - Eigen::Matrix4d::Identity()).cwiseAbs().maxCoeff(), 1e-12);
        EXPECT_EQ(radius, 0.1);
    }
    {
        SCOPED_TRACE("all behind the planes");
        std::vector<Point3> source = platePoints(6, -0.5);
        double radius = 2.0;
        Numerix::Matrix4 m;
        EXPECT_EQ(RegistrationOperator::iterativeClosestPointWithNormals(1, source, target.info, radius, 0.25, 1e-9,
                                                                         false, pairs, set.tools(), m),
                  0);
        EXPECT_EQ(radius, 0.25);
        EXPECT_NEAR(source[7][2], 0.0, 1e-12);
    }
    {
        SCOPED_TRACE("no tools");
        std::vector<Point3> source = platePoints(6, 0.5);
        std::vector<Facetta::Registration::BVHNearestTraceToolS> none;
        double radius = 2.0;
        Numerix::Matrix4 m;
        EXPECT_EQ(RegistrationOperator::iterativeClosestPoint(3, source, target.info, radius, 0.1, 1e-6, false, pairs,
                                                              none, m),
                  -1);
        EXPECT_EQ(RegistrationOperator::iterativeClosestPointWithNormals(3, source, target.info, radius, 0.1, 1e-6,
                                                                         false, pairs, none, m),
                  -1);
    }
}

TEST(RegistrationIcp, PinnedLoopAddsOneCopyPerPair) {
    std::vector<Point3> cloudPoints;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) cloudPoints.emplace_back(i, j, 0.0);
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(cloudPoints, 3));
    std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(cloud.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    Facetta::Registration::TargetPointCloudInfoS info;
    info.pointCloud = cloud.get();
    info.pointTree = tree.get();
    info.pointNormals.assign(121, Point3(0, 0, 1));
    NearestToolSet set(1);
    struct Case {
        int points;
        int status;
        std::size_t pairs;
    };
    for (const Case& c : {Case{10, 0, 20}, Case{9, -19, 9}}) {
        SCOPED_TRACE(c.points);
        std::vector<Point3> source;
        for (int i = 0; i < c.points; ++i) source.emplace_back(i / 2, 1.0 + i % 2, 0.2);
        std::vector<CorrespondS> pairs;
        double radius = 0.5;
        Numerix::Matrix4 m;
        EXPECT_EQ(RegistrationOperator::constraintedIterativeClosestPointWithNormals(
                      1, source, info, radius, 0.1, 1e-9, false, Point3(0, 1, 0.2), Point3(0, 0, 1), pairs, set.tools(),
                      m),
                  c.status);
        EXPECT_EQ(pairs.size(), c.pairs);
        // The copies of the pin are spent: none points at the loop's own point.
        for (std::size_t i = source.size(); i < pairs.size(); ++i) {
            EXPECT_FALSE(pairs[i].isValid);
            EXPECT_EQ(pairs[i].sourcePoint, nullptr);
        }
    }
}

// The scan fixture: both loops over a mesh and a point-cloud target bring the
// moved copy back within a fraction of the noise.
TEST(RegistrationIcp, ScanFixtureRecoversMotion) {
    const RegistrationHarness::ScanPair pair = RegistrationHarness::makeScanPair(40);
    MeshTarget meshTarget(FacettaMeshTest::MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(*pair.target, false)));
    std::vector<Point3> cloudPoints = pair.targetPoints;
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(cloudPoints, 3));
    std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(cloud.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    Facetta::Registration::TargetPointCloudInfoS cloudTarget{cloud.get(), tree.get(), pair.targetNormals};
    NearestToolSet set(4);
    const double start = 0.05 * pair.diagonal;
    for (const bool toCloud : {false, true}) {
        for (const bool withNormals : {false, true}) {
            SCOPED_TRACE(testing::Message() << "cloud " << toCloud << " normals " << withNormals);
            std::vector<Point3> source = pair.sourcePoints;
            std::vector<CorrespondS> pairs;
            double radius = start;
            Numerix::Matrix4 m;
            int status = 0;
            if (withNormals)
                status = toCloud ? RegistrationOperator::iterativeClosestPointWithNormals(
                                       50, source, cloudTarget, radius, 0.0, 1e-7, false, pairs, set.tools(), m)
                                 : RegistrationOperator::iterativeClosestPointWithNormals(
                                       50, source, meshTarget.info, radius, 0.0, 1e-7, false, pairs, set.tools(), m);
            else
                status = toCloud ? RegistrationOperator::iterativeClosestPoint(50, source, cloudTarget, radius, 0.0,
                                                                               1e-5, false, pairs, set.tools(), m)
                                 : RegistrationOperator::iterativeClosestPoint(50, source, meshTarget.info, radius,
                                                                               0.0, 1e-5, false, pairs, set.tools(), m);
            ASSERT_EQ(status, 0);
            const RegistrationHarness::Errors e = RegistrationHarness::measure(pair, toEigen(m));
            EXPECT_LT(e.rotationDegrees, 0.1);
            EXPECT_LT(e.translationPerDiagonal, 1e-3);
            EXPECT_LT(e.rmse, 0.002 * pair.diagonal);
        }
    }
}

} // namespace
