// The registrator's non-rigid modes and the steps they are made of: cluster
// groups, deformation fields, fitting, rotations and the compensation solve.
#include <facetta/PointCloudI.h>
#include <facetta/PolyRegistratorI.h>
#include <facetta/RegistrationOperator.h>
#include <facetta/ResultRegistrationI.h>

#include <numerix/MathematicalOperator.h>

#include "PolyHedronTestSupport.h"
#include "deform/TransferVolumeFunction.h"
#include "registration/NearestToolSet.h"
#include "registration/PolyRegistrator.h"
#include "registration/PolyResultRegistration.h"

#include <flexora/VolumeFunctionI.h>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Facetta::DeformCorrespondS;
using Facetta::PolyRegistrator;
using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = FacettaMeshTest::MeshPtr;

// An n x n grid of cells of the given size from origin, heights from z(x, y).
MeshPtr grid(int n, double cell, const Point3& origin, const std::function<double(double, double)>& z) {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = origin[0] + i * cell, y = origin[1] + j * cell;
            points.emplace_back(x, y, origin[2] + z(x, y));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            faces.push_back({a, b, d});
            faces.push_back({a, d, c});
        }
    return FacettaMeshTest::makeMesh(points, faces);
}

double flat(double, double) { return 0.0; }

// A cluster made of a copy of the given mesh, with face frames as the
// registrator builds them.
void clusterOf(Facetta::MeshedClusterS& cluster, MeshPtr mesh) {
    cluster.mesh = mesh.release();
    const int faces = cluster.mesh->getNumberOfFaces();
    cluster.faceFrames.assign(static_cast<std::size_t>(faces), Facetta::ClusterFaceS{});
    for (std::int32_t f = 0; f < faces; ++f) {
        Facetta::PolygonFaceS face;
        ASSERT_EQ(cluster.mesh->getPolygonFace(f, face), 0);
        Point3 p[3];
        for (int k = 0; k < 3; ++k) cluster.mesh->getPointCloudI()->getCoordinatesOfPoint(face[k], p[k].data(), true);
        Facetta::ClusterFaceS& frame = cluster.faceFrames[static_cast<std::size_t>(f)];
        frame.e0 = p[1] - p[0];
        frame.e1 = p[2] - p[1];
        frame.e2 = p[0] - p[2];
        frame.centroid = (p[0] + p[1] + p[2]) / 3.0;
        frame.normal = frame.e0.cross(frame.e1);
        frame.normal = frame.normal / frame.normal.length();
    }
    cluster.vertexClusters.assign(static_cast<std::size_t>(cluster.mesh->getPointCloudI()->getNumberOfEffectivePoints()),
                                  Facetta::ClusterVertexS{});
}

TEST(RegistrationClusters, SeedRadiusHalvesUntilFourSeeds) {
    Facetta::MeshedClusterS cluster;
    clusterOf(cluster, grid(9, 10.0, Point3(0, -5, 0), flat));
    Facetta::SourceDataPaketS source;
    std::vector<int> features;
    for (int i = 0; i < 10; ++i) {
        source.points.emplace_back(10.0 * i, 0.0, 0.0);
        source.curvatures.push_back(1.0);
        features.push_back(i);
    }
    Facetta::RegistratorSettingS settings;
    std::vector<Facetta::ClusterGroupS> groups;
    double radius = 100.0;
    ASSERT_EQ(PolyRegistrator::getVertexClusterGroups(cluster, features, radius, source, settings, groups), 0);
    EXPECT_EQ(radius, 25.0);
    EXPECT_EQ(groups.size(), 4u);
    for (const Facetta::ClusterGroupS& g : groups) EXPECT_FALSE(g.vertices.empty());

    // Three distinct feature points can never give four seeds: the halving
    // stops once every distinct point is a seed.
    std::vector<int> three = {0, 0, 5, 9, 9};
    radius = 100.0;
    ASSERT_EQ(PolyRegistrator::getVertexClusterGroups(cluster, three, radius, source, settings, groups), 0);
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(radius, 25.0);

    EXPECT_EQ(PolyRegistrator::getVertexClusterGroups(cluster, {}, radius, source, settings, groups), -19);
}

TEST(RegistrationClusters, GroupRadiusFromTheMiddleBoxEdge) {
    const std::vector<Point3> points = {Point3(0, 0, 0), Point3(30, 12, 3), Point3(10, 5, 1), Point3(99, 99, 99)};
    PolyRegistrator::Pairs pairs(points.size());
    for (std::size_t i = 0; i < 3; ++i) {
        pairs[i].isValid = true;
        pairs[i].sourcePoint = &points[i];
    }
    pairs[3].sourcePoint = &points[3];  // not valid: left out
    double radius = 0.0;
    PolyRegistrator::getClusterGroupRadius(pairs, radius);
    EXPECT_DOUBLE_EQ(radius, 4.0);
}

// One triangle turned by a known rotation: form 1 from its turned corners and
// form 2 from a field that turns it give the same rotation vector.
TEST(RegistrationRotations, FaceRotationFormsAgree) {
    struct Case {
        const char* what;
        Eigen::Vector3d axis;
        double angle;
        bool normalMoves;
    };
    for (const Case& c : {Case{"90 degrees about z", Eigen::Vector3d::UnitZ(), M_PI / 2.0, false},
                          Case{"60 degrees about x", Eigen::Vector3d::UnitX(), M_PI / 3.0, true},
                          Case{"40 degrees about (1, 1, 0)", Eigen::Vector3d(1, 1, 0).normalized(), 0.7, true},
                          Case{"moved without turning", Eigen::Vector3d::UnitZ(), 0.0, false}}) {
        SCOPED_TRACE(c.what);
        Facetta::MeshedClusterS cluster;
        clusterOf(cluster, FacettaMeshTest::makeMesh({Point3(0, 0, 0), Point3(2, 0, 0), Point3(0, 1, 0)}, {{0, 1, 2}}));
        const Eigen::Matrix3d r = Eigen::AngleAxisd(c.angle, c.axis).toRotationMatrix();
        const Eigen::Vector3d shift(3, -1, 2);
        std::vector<Facetta::ProjectedVertexS> projections(3);
        Numerix::Matrix4 motion;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) motion.setElement(i, j, r(i, j));
            motion.setElement(i, 3, shift[i]);
        }
        for (std::int32_t v = 0; v < 3; ++v) {
            Point3 p;
            cluster.mesh->getPointCloudI()->getCoordinatesOfPoint(v, p.data(), true);
            const Eigen::Vector3d q = r * Eigen::Vector3d(p[0], p[1], p[2]) + shift;
            projections[static_cast<std::size_t>(v)] = {true, Point3(q[0], q[1], q[2])};
        }
        Facetta::SubPolyS rotated;
        std::vector<Point3> fromEdges, fromNormals;
        ASSERT_EQ(PolyRegistrator::estimateFaceRotation(cluster, projections, rotated, fromEdges), 0);
        ASSERT_EQ(rotated.mFaceIds, std::vector<std::int32_t>{0});
        const Eigen::Vector3d expected = c.axis * (c.angle / 2.0);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(fromEdges[0][a], expected[a], 1e-12);
        if (!c.normalMoves) continue;
        std::unique_ptr<Flexora::TransferVolumeFunction> field(Flexora::TransferVolumeFunction::create(motion));
        Point3 centre;
        ASSERT_EQ(PolyRegistrator::estimateFaceRotation(cluster, *field, fromNormals, centre), 0);
        // The normal form sees only the turn of the normal: equal here, as the
        // axis lies in the face's plane.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(fromNormals[0][a], fromEdges[0][a], 1e-12);
    }
}

TEST(RegistrationRotations, InverseRigidMatrix) {
    Numerix::Matrix3 r;
    Facetta::RegistrationOperator::getRotationMatrix(Point3(0.1, -0.2, 0.3), r);
    const Point3 c(1, 2, 3), x(-4, 0.5, 7);
    Numerix::Matrix4 inverse;
    PolyRegistrator::getInverseRigidMatrix(r, c, inverse);
    Point3 rx;
    for (int a = 0; a < 3; ++a)
        rx[a] = r.getElement(a, 0) * x[0] + r.getElement(a, 1) * x[1] + r.getElement(a, 2) * x[2] + c[a];
    Point3 back;
    Numerix::MathematicalOperator::movePoint(back, inverse, rx);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[a], x[a], 1e-12);
}

TEST(RegistrationRotations, CompensationWithoutRotationKeepsShape) {
    MeshPtr mesh = grid(4, 1.5, Point3(2, 3, 1), [](double x, double y) { return 0.1 * x * y; });
    const int n = mesh->getPointCloudI()->getNumberOfEffectivePoints();
    const std::vector<Point3> none(static_cast<std::size_t>(n), Point3(0, 0, 0));
    const Point3 centre(10, 20, 30);
    std::vector<DeformCorrespondS> out;
    ASSERT_EQ(PolyRegistrator::getCompensation(*mesh, centre, none, out), 0);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(n));
    Point3 meanSource(0, 0, 0);
    for (const DeformCorrespondS& c : out) meanSource = meanSource + c.source / n;
    for (const DeformCorrespondS& c : out) {
        EXPECT_TRUE(c.valid);
        const Point3 expected = c.source - meanSource + centre;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(c.target[a], expected[a], 1e-9);
    }
    // A vertex without neighbours stops the solve.
    std::int32_t lonely = -1;
    ASSERT_EQ(mesh->createVertex(Point3(50, 50, 50), lonely, -1), 0);
    const std::vector<Point3> more(static_cast<std::size_t>(n + 1), Point3(0, 0, 0));
    EXPECT_EQ(PolyRegistrator::getCompensation(*mesh, centre, more, out), -9);
    std::vector<Point3> rotations;
    EXPECT_EQ(PolyRegistrator::estimateVertexRotation(*mesh, std::vector<int>(64, 0), none, rotations), -9);
}

TEST(RegistrationField, VolumeFunctionThroughCorrespondences) {
    Facetta::RegistratorSettingS settings;
    std::unique_ptr<Flexora::VolumeFunctionI> field;
    std::vector<DeformCorrespondS> two = {{true, Point3(0, 0, 0), Point3(1, 0, 0)}, {true, Point3(1, 0, 0), Point3(2, 0, 0)}};
    EXPECT_EQ(PolyRegistrator::getVolumeFunction(two, settings, field), -9);
    EXPECT_FALSE(field);
    std::vector<DeformCorrespondS> list;
    for (int i = 0; i < 6; ++i) {
        const Point3 p(i % 3, i / 3, (i * 7) % 5 * 0.5);
        list.push_back({true, p, p + Point3(0.1 * i, 0.0, 0.2)});
    }
    list.push_back({false, Point3(9, 9, 9), Point3(0, 0, 0)});  // left out
    settings.constraintWeight = 0.0;
    ASSERT_EQ(PolyRegistrator::getVolumeFunction(list, settings, field), 0);
    ASSERT_TRUE(field);
    for (std::size_t i = 0; i < 6; ++i) {
        Point3 mapped;
        ASSERT_TRUE(field->evalPoint(list[i].source, mapped));
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(mapped[a], list[i].target[a], 1e-8);
    }
}

TEST(RegistrationField, FittingSnapsWithinTen) {
    MeshPtr target = grid(10, 1.0, Point3(0, 0, 0), flat);
    MeshPtr sourceMesh = grid(4, 1.0, Point3(0, 3, 0.5), flat);
    Facetta::TargetDataPaketS targetPacket;
    ASSERT_EQ(PolyRegistrator::getTargetDataPaket(Facetta::SubPolyS{nullptr, {}, target.get()}, false, targetPacket), 0);
    Facetta::SourceDataPaketS sourcePacket;
    sourcePacket.mesh = sourceMesh.get();
    sourcePacket.cloud = sourceMesh->getPointCloudI();
    Facetta::RegistratorSettingS settings;
    Facetta::Registration::NearestToolSet tools(2);
    Facetta::PolyResultRegistration result;
    result.correspondences() = {{true, Point3(0, 0, 0), Point3(0, 0, 0)}};  // too few for a field
    ASSERT_EQ(PolyRegistrator::fitting(sourcePacket, targetPacket, settings, tools.tools(), result), 0);
    const auto& records = result.correspondences();
    ASSERT_EQ(records.size(), 25u);
    // Source vertex 0 sits over the target's boundary edge x = 0: no partner.
    EXPECT_FALSE(records[0].valid);
    EXPECT_TRUE(records[6].valid);
    EXPECT_NEAR(records[6].target[2], 0.0, 1e-12);
    EXPECT_NEAR(records[6].target[0], records[6].source[0], 1e-12);
    Facetta::Registration::NearestToolSet none(0);
    EXPECT_EQ(PolyRegistrator::fitting(sourcePacket, targetPacket, settings, none.tools(), result), -1);
}

// --- whole non-rigid runs ------------------------------------------------

double bend(double x, double) { return 2.0 * std::sin(x / 12.0); }

// Distance of p to the bent target surface, measured along z (the bend is
// gentle, so this is close to the true distance).
double offSurface(const Point3& p) { return std::fabs(p[2] - bend(p[0], p[1])); }

struct Outcome {
    int status = 0;
    std::vector<DeformCorrespondS> records;
    std::vector<Point3> normals;
};

Outcome runNonRigid(Facetta::PolyHedronI& source, Facetta::PolyHedronI& target, int mode, double scale) {
    std::unique_ptr<Facetta::PolyRegistratorI> r(Facetta::PolyRegistratorI::createRegistrator());
    r->setSource(&source);
    r->setTarget(&target);
    r->setMode(mode);
    r->setRotationScale(scale);
    std::unique_ptr<Facetta::ResultRegistrationI> result(r->execute());
    Outcome o;
    o.status = result->getStatus();
    result->getDeformCorrespondences(o.records);
    result->getVertexNormals(o.normals);
    return o;
}

// A flat plate (no feature samples, so no group stage) onto a plate bent by
// a known smooth field.
TEST(RegistrationNonRigid, FlatPlateOntoBentPlate) {
    MeshPtr target = grid(30, 2.0, Point3(-10, -10, 0), bend);
    MeshPtr source = grid(20, 2.0, Point3(0, 0, 0.3), flat);
    const int vertices = source->getPointCloudI()->getNumberOfEffectivePoints();
    {
        SCOPED_TRACE("mode 1, scale 1");
        const Outcome o = runNonRigid(*source, *target, 1, 1.0);
        ASSERT_EQ(o.status, 0);
        ASSERT_EQ(o.records.size(), static_cast<std::size_t>(vertices));
        EXPECT_EQ(o.normals.size(), o.records.size());
        std::size_t valid = 0;
        for (const DeformCorrespondS& c : o.records) {
            if (!c.valid) continue;
            ++valid;
            EXPECT_LT(offSurface(c.target), 0.05);
        }
        EXPECT_GE(valid * 100, static_cast<std::size_t>(vertices) * 95);
        // The spline through the records brings the source closer to the
        // target than the best rigid motion does (which cannot bend it).
        std::unique_ptr<Facetta::PolyRegistratorI> rigid(Facetta::PolyRegistratorI::createRegistrator());
        rigid->setSource(source.get());
        rigid->setTarget(target.get());
        std::unique_ptr<Facetta::ResultRegistrationI> rigidResult(rigid->execute());
        ASSERT_EQ(rigidResult->getStatus(), 0);
        Numerix::Matrix4 motion;
        rigidResult->getMatrix(motion);
        std::unique_ptr<Flexora::VolumeFunctionI> field;
        Facetta::RegistratorSettingS settings;
        ASSERT_EQ(PolyRegistrator::getVolumeFunction(o.records, settings, field), 0);
        double rigidGap = 0.0, splineGap = 0.0;
        for (const DeformCorrespondS& c : o.records) {
            Point3 mapped, moved;
            ASSERT_TRUE(field->evalPoint(c.source, mapped));
            Numerix::MathematicalOperator::movePoint(moved, motion, c.source);
            rigidGap += offSurface(moved);
            splineGap += offSurface(mapped);
        }
        EXPECT_LT(splineGap, 0.5 * rigidGap);
    }
    {
        SCOPED_TRACE("mode 1, scale 0.5: the cluster mesh is compensated instead");
        const Outcome o = runNonRigid(*source, *target, 1, 0.5);
        ASSERT_EQ(o.status, 0);
        EXPECT_FALSE(o.records.empty());
        EXPECT_LT(o.records.size(), static_cast<std::size_t>(vertices));
        EXPECT_EQ(o.normals.size(), o.records.size());
    }
    {
        SCOPED_TRACE("mode 2");
        const Outcome o = runNonRigid(*source, *target, 2, 1.0);
        ASSERT_EQ(o.status, 0);
        EXPECT_FALSE(o.records.empty());
    }
}

// Source and target far apart: most first pairs are farther than 5, so the
// run aligns rigidly first and still lands on the target.
TEST(RegistrationNonRigid, FarApartPairIsPrealigned) {
    MeshPtr target = grid(30, 2.0, Point3(-10, -10, 0), bend);
    MeshPtr source = grid(20, 2.0, Point3(0, 0, 7.0), flat);
    const Outcome o = runNonRigid(*source, *target, 1, 1.0);
    ASSERT_EQ(o.status, 0);
    std::size_t valid = 0;
    for (const DeformCorrespondS& c : o.records)
        if (c.valid) {
            ++valid;
            EXPECT_LT(offSurface(c.target), 0.05);
        }
    EXPECT_GE(valid * 100, o.records.size() * 95);
}

} // namespace

namespace {

double bump(double x, double y) { return 4.0 * std::exp(-((x - 15.0) * (x - 15.0) + (y - 15.0) * (y - 15.0)) / 30.0); }

// A source with a curved bump has feature samples: the group stage fits
// them rigidly before the compensation, and the records still land on the
// target.
TEST(RegistrationNonRigid, CurvedSourceRunsGroupStage) {
    MeshPtr target = grid(40, 1.0, Point3(-5, -5, 0), [](double x, double y) { return bump(x, y) + 0.05 * x; });
    MeshPtr source = grid(30, 1.0, Point3(0, 0, 0.4), bump);
    const Outcome o = runNonRigid(*source, *target, 1, 1.0);
    ASSERT_EQ(o.status, 0);
    std::size_t valid = 0;
    for (const DeformCorrespondS& c : o.records)
        if (c.valid) ++valid;
    EXPECT_GE(valid * 100, o.records.size() * 95);
}

} // namespace
