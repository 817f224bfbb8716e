// The registrator: settings, statuses, packets, sampling and rigid mode.
#include <facetta/PointCloudI.h>
#include <facetta/PolyRegistratorI.h>
#include <facetta/ResultRegistrationI.h>
#include <facetta/SubPolyS.h>

#include "PolyHedronTestSupport.h"
#include "RegistrationHarness.h"
#include "registration/NearestToolSet.h"
#include "registration/PolyRegistrator.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Facetta::PolyRegistrator;
using Facetta::PolyRegistratorI;
using Facetta::ResultRegistrationI;
using Point3 = Numerix::PointT<double, 3>;
using RegistratorPtr = std::unique_ptr<PolyRegistratorI>;
using ResultPtr = std::unique_ptr<ResultRegistrationI>;

Eigen::Matrix4d matrixOf(const ResultRegistrationI& result) {
    Numerix::Matrix4 m;
    result.getMatrix(m);
    Eigen::Matrix4d e;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e(i, j) = m.getElement(i, j);
    return e;
}

// A flat n x n grid of unit cells in z = 0.
FacettaMeshTest::MeshPtr plate(int n, double z = 0.0) {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) points.emplace_back(i, j, z);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            faces.push_back({a, b, d});
            faces.push_back({a, d, c});
        }
    return FacettaMeshTest::makeMesh(points, faces);
}

TEST(PolyRegistrator, SettersRefuseOutOfRangeValues) {
    RegistratorPtr r(PolyRegistratorI::createRegistrator());
    ASSERT_TRUE(r);
    struct Case {
        const char* what;
        std::function<bool(PolyRegistratorI&)> set;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"threshold 0", [](PolyRegistratorI& p) { return p.setThreshold(0.0); }, false},
        {"threshold 1e-3", [](PolyRegistratorI& p) { return p.setThreshold(1e-3); }, true},
        {"iterations 0", [](PolyRegistratorI& p) { return p.setMaxIteration(0); }, false},
        {"iterations 3", [](PolyRegistratorI& p) { return p.setMaxIteration(3); }, true},
        {"rotation scale 2.5", [](PolyRegistratorI& p) { return p.setRotationScale(2.5); }, false},
        {"rotation scale 0", [](PolyRegistratorI& p) { return p.setRotationScale(0.0); }, false},
        {"rotation scale 2", [](PolyRegistratorI& p) { return p.setRotationScale(2.0); }, true},
        {"cluster edge 1e-15", [](PolyRegistratorI& p) { return p.setClusterEdgeLength(1e-15); }, false},
        {"cluster edge 1e-14", [](PolyRegistratorI& p) { return p.setClusterEdgeLength(1e-14); }, true},
        {"constraint weight -1", [](PolyRegistratorI& p) { return p.setConstraintWeight(-1.0); }, false},
        {"constraint weight 0", [](PolyRegistratorI& p) { return p.setConstraintWeight(0.0); }, true},
        {"auxiliary -0.1", [](PolyRegistratorI& p) { return p.setAuxiliaryFactor(-0.1); }, false},
        {"sampling 0", [](PolyRegistratorI& p) { return p.setSamplingNumber(0); }, false},
        {"sampling 5", [](PolyRegistratorI& p) { return p.setSamplingNumber(5); }, true},
        {"threshold NaN", [](PolyRegistratorI& p) { return p.setThreshold(std::nan("")); }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.set(*r), c.accepted) << c.what;
}

TEST(PolyRegistrator, FailingRunsReturnTheirStatus) {
    FacettaMeshTest::MeshPtr a = plate(6), b = plate(6, 0.2);
    struct Case {
        const char* what;
        std::function<void(PolyRegistratorI&)> setUp;
        int status;
    };
    const std::vector<Case> cases = {
        {"no meshes", [](PolyRegistratorI&) {}, -1},
        {"no source", [&](PolyRegistratorI& r) { r.setTarget(a.get()); }, -1},
        {"empty source face list",
         [&](PolyRegistratorI& r) {
             r.setTarget(a.get());
             r.setSource(Facetta::SubPolyS{nullptr, {}, b.get()});
         },
         -1},
        {"mode 3",
         [&](PolyRegistratorI& r) {
             r.setTarget(a.get());
             r.setSource(b.get());
             r.setMode(3);
         },
         -9},
        // One or two samples out of many leave no quota to a class: no
        // division by zero, too few samples.
        {"two samples",
         [&](PolyRegistratorI& r) {
             r.setTarget(a.get());
             r.setSource(b.get());
             r.setSamplingNumber(2);
         },
         -14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistratorPtr r(PolyRegistratorI::createRegistrator());
        c.setUp(*r);
        ResultPtr result(r->execute());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->getStatus(), c.status);
        EXPECT_EQ(matrixOf(*result), Eigen::Matrix4d::Identity());
        std::vector<Facetta::DeformCorrespondS> none;
        EXPECT_FALSE(result->getDeformCorrespondences(none));
        std::vector<Point3> normals;
        EXPECT_FALSE(result->getVertexNormals(normals));
        EXPECT_FALSE(result->getMovedPoints(normals));
    }
}

// A scan moved by 3 degrees and 0.5: the rigid run returns the inverse motion
// and leaves both meshes where they were, with point attribute 0 enabled.
TEST(PolyRegistrator, RigidRunRecoversInverseMotion) {
    std::mt19937 random(11);
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    RegistrationHarness::scanMesh(30, 9, points, faces, random, 0.0);
    const Eigen::Matrix4d away = RegistrationHarness::knownMotion(3.0, 0.5);
    std::vector<Point3> moved;
    for (const Point3& p : points) moved.push_back(RegistrationHarness::apply(away, p));
    FacettaMeshTest::MeshPtr target = RegistrationHarness::buildMesh(points, faces);
    FacettaMeshTest::MeshPtr source = RegistrationHarness::buildMesh(moved, faces);
    const std::vector<Point3> sourceBefore = RegistrationHarness::vertexPoints(*source);
    const std::vector<Point3> targetBefore = RegistrationHarness::vertexPoints(*target);

    RegistratorPtr r(PolyRegistratorI::createRegistrator());
    r->setSource(source.get());
    r->setTarget(target.get());
    r->setThreshold(1e-6);
    r->setMaxIteration(30);
    ResultPtr result(r->execute());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->getStatus(), 0);
    const Eigen::Matrix4d m = matrixOf(*result);
    // Point-to-plane steps stop once the mean plane distance settles.
    const Eigen::Matrix4d gap = m - away.inverse();
    EXPECT_LT(Eigen::Matrix3d(gap.topLeftCorner(3, 3)).cwiseAbs().maxCoeff(), 5e-5) << gap;
    EXPECT_LT(gap.topRightCorner(3, 1).norm(), 2e-3) << gap;
    EXPECT_EQ(RegistrationHarness::vertexPoints(*source), sourceBefore);
    EXPECT_EQ(RegistrationHarness::vertexPoints(*target), targetBefore);
    for (Facetta::PolyHedronI* mesh : {source.get(), target.get()}) {
        EXPECT_TRUE(mesh->getPointCloudI()->isEnabledAttribute(0));
        // Corner vertex 0 lies on the boundary, vertex 31 + 1 inside.
        Facetta::PointAttributeU value{};
        ASSERT_EQ(mesh->getPointCloudI()->getAttribute(0, 0, value, true), 0);
        EXPECT_EQ(value.iValue, 8);
        ASSERT_EQ(mesh->getPointCloudI()->getAttribute(32, 0, value, true), 0);
        EXPECT_EQ(value.iValue, 1);
    }
}

Facetta::SourceDataPaketS packetOfCurvatures(const std::vector<double>& curvatures) {
    Facetta::SourceDataPaketS packet;
    packet.curvatures = curvatures;
    packet.points.assign(curvatures.size(), Point3(0, 0, 0));
    return packet;
}

TEST(PolyRegistrator, SamplingByCurvature) {
    Facetta::RegistratorSettingS settings;
    std::vector<int> samples;
    {
        SCOPED_TRACE("100 of 1000, 900 curved");
        std::vector<double> c(1000, 0.0);
        for (std::size_t i = 0; i < 900; ++i) c[i * 1000 / 900] = 0.5;
        ASSERT_EQ(std::count(c.begin(), c.end(), 0.5), 900);
        settings.samplingNumber = 100;
        ASSERT_EQ(PolyRegistrator::samplingByPointFeature(packetOfCurvatures(c), settings, samples), 0);
        const auto curved = std::count_if(samples.begin(), samples.end(), [&](int s) { return c[s] > 0.0; });
        EXPECT_EQ(curved, 75);
        EXPECT_EQ(samples.size() - static_cast<std::size_t>(curved), 33u);
        EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end()));
    }
    {
        SCOPED_TRACE("all 500 when fewer than the number");
        settings.samplingNumber = 10000;
        ASSERT_EQ(PolyRegistrator::samplingByPointFeature(packetOfCurvatures(std::vector<double>(500, 0.1)), settings,
                                                          samples),
                  0);
        ASSERT_EQ(samples.size(), 500u);
        EXPECT_EQ(samples.back(), 499);
    }
    {
        SCOPED_TRACE("flat plate");
        settings.samplingNumber = 100;
        ASSERT_EQ(PolyRegistrator::samplingByPointFeature(packetOfCurvatures(std::vector<double>(1000, 0.0)), settings,
                                                          samples),
                  0);
        // No feature point: the whole quota goes to steps of 1000 / 100.
        EXPECT_EQ(samples.size(), 100u);
        EXPECT_EQ(samples[1] - samples[0], 10);
    }
    for (const int quota : {1, 2, 3}) {
        SCOPED_TRACE(quota);
        settings.samplingNumber = quota;
        std::vector<double> c(40, 0.0);
        for (std::size_t i = 0; i < 20; ++i) c[i] = 1.0;
        EXPECT_EQ(PolyRegistrator::samplingByPointFeature(packetOfCurvatures(c), settings, samples), -14);
    }
}

TEST(PolyRegistrator, PacketsRadiusAndBoundaryRejection) {
    FacettaMeshTest::MeshPtr tiny = FacettaMeshTest::makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)}, {});
    Facetta::SourceDataPaketS source;
    EXPECT_EQ(PolyRegistrator::getSourceDataPaket(Facetta::SubPolyS{nullptr, {}, tiny.get()}, false, source), -14);

    // One long edge: a plate with a far sliver at its side.
    std::vector<Point3> spikePoints;
    std::vector<std::vector<std::int32_t>> spikeFaces;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) spikePoints.emplace_back(i, j, 0.0);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const std::int32_t a = j * 11 + i, b = a + 1, c = a + 11, d = c + 1;
            spikeFaces.push_back({a, b, d});
            spikeFaces.push_back({a, d, c});
        }
    spikePoints.emplace_back(60.0, 0.5, 0.0);
    spikeFaces.push_back({10, 121, 21});
    FacettaMeshTest::MeshPtr spiky = FacettaMeshTest::makeMesh(spikePoints, spikeFaces);
    Facetta::TargetDataPaketS target;
    ASSERT_EQ(PolyRegistrator::getTargetDataPaket(Facetta::SubPolyS{nullptr, {}, spiky.get()}, false, target), 0);
    int count = 0;
    double mean = 0, maximum = 0, minimum = 0;
    ASSERT_EQ(spiky->getLengthOfEdges(count, mean, maximum, minimum), 0);
    ASSERT_GT(maximum, 5.0 * mean);
    source.points = {Point3(0.5, 0.5, 2.0), Point3(5.2, 5.7, 2.0), Point3(8.9, 3.2, 2.0)};
    source.curvatures.assign(3, 0.0);
    double radius = 0.0, minRadius = 0.0;
    ASSERT_EQ(PolyRegistrator::getInitialRadius({0, 1, 2}, source, target, radius, minRadius), 0);
    EXPECT_DOUBLE_EQ(minRadius, mean);
    EXPECT_DOUBLE_EQ(radius, 10.0);

    // The target's boundary vertices are all marked: a point whose nearest
    // target point is a boundary vertex or on a boundary edge gets nothing.
    FacettaMeshTest::MeshPtr grid = plate(4);
    Facetta::TargetDataPaketS gridTarget;
    ASSERT_EQ(PolyRegistrator::getTargetDataPaket(Facetta::SubPolyS{nullptr, {}, grid.get()}, false, gridTarget), 0);
    Facetta::SourceDataPaketS queries;
    queries.points = {Point3(-0.5, -0.5, 0.1), Point3(2.5, -0.5, 0.1), Point3(2.3, 2.6, 0.1)};
    queries.curvatures.assign(3, 0.0);
    Facetta::Registration::NearestToolSet tools(2);
    PolyRegistrator::Pairs pairs;
    ASSERT_EQ(PolyRegistrator::getRegistCorrespondences_Index({0, 1, 2}, queries, gridTarget, 2.0, tools.tools(), pairs),
              0);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_FALSE(pairs[0].isValid);
    EXPECT_FALSE(pairs[1].isValid);
    ASSERT_TRUE(pairs[2].isValid);
    EXPECT_EQ(pairs[2].sampleIndex, 2);
    EXPECT_EQ(pairs[2].sourcePoint, &queries.points[2]);
    // A second packet over part of the grid: the marks follow the new
    // boundary, none is left from the first.
    Facetta::SubPolyS half{nullptr, {}, grid.get()};
    for (std::int32_t f = 0; f < 16; ++f) half.mFaceIds.push_back(f);  // rows y in [0, 2]
    Facetta::TargetDataPaketS halfTarget;
    ASSERT_EQ(PolyRegistrator::getTargetDataPaket(half, true, halfTarget), 0);
    Facetta::PointAttributeU mark{};
    ASSERT_EQ(grid->getPointCloudI()->getAttribute(11, 0, mark, true), 0);  // (1, 2): now on the boundary
    EXPECT_EQ(mark.iValue, 8);
    ASSERT_EQ(grid->getPointCloudI()->getAttribute(24, 0, mark, true), 0);  // (4, 4): outside the part
    EXPECT_EQ(mark.iValue, 1);
    Facetta::Registration::NearestToolSet none(0);
    EXPECT_EQ(PolyRegistrator::getRegistCorrespondences_Index({0, 1, 2}, queries, gridTarget, 2.0, none.tools(), pairs),
              -1);
}

// Normals all parallel leave two directions free; normals of a box corner
// constrain all three.
TEST(PolyRegistrator, DegeneracyOfNormals) {
    std::vector<Point3> points(30, Point3(0, 0, 0));
    PolyRegistrator::Pairs pairs(30);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].isValid = true;
        pairs[i].sourcePoint = &points[i];
        pairs[i].targetNormal = Point3(0, 0, 1);
    }
    bool degenerate = false;
    ASSERT_EQ(PolyRegistrator::analyzeDegeneracyOfCorrespondence(pairs, degenerate), 0);
    EXPECT_TRUE(degenerate);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i].targetNormal = i % 3 == 0 ? Point3(1, 0, 0) : (i % 3 == 1 ? Point3(0, 1, 0) : Point3(0, 0, 1));
    ASSERT_EQ(PolyRegistrator::analyzeDegeneracyOfCorrespondence(pairs, degenerate), 0);
    EXPECT_FALSE(degenerate);
}

// A planar target: every point-to-plane step is a point-to-point step on the
// projected targets, and the source lands on the plane.
TEST(PolyRegistrator, PlanarTargetRunsOnProjections) {
    FacettaMeshTest::MeshPtr target = plate(10), source = plate(8, 0.3);
    RegistratorPtr r(PolyRegistratorI::createRegistrator());
    r->setSource(source.get());
    r->setTarget(target.get());
    r->setMaxIteration(1);
    ResultPtr result(r->execute());
    ASSERT_EQ(result->getStatus(), 0);
    const Eigen::Matrix4d m = matrixOf(*result);
    EXPECT_NEAR(m(2, 3), -0.3, 1e-9);
    EXPECT_LT((m.block<3, 3>(0, 0) - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-9);
}

} // namespace
