#include "EditTestMeshes.h"

#include <trivanapi/PolyApproximater.h>

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Dense>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace EditMeshes;
using TrivanApi::PolyApproximater;

namespace {

Facetta::SubPolyS wholeRegion(Facetta::PolyHedronI& mesh)
{
    Facetta::SubPolyS region;
    region.mMasterSP = &mesh;
    mesh.getAllIdOfFace(region.mFaceIds);
    return region;
}

// A 12 x 9 sheet with noise along a tilted normal.
MeshPtr noisyTiltedSheet()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    const Point3 u(0.8, 0.6, 0.0), v(-0.36, 0.48, 0.8), n = u.cross(v);
    std::vector<Point3> points;
    for (int j = 0; j <= 9; ++j)
        for (int i = 0; i <= 12; ++i) {
            const double h = noise(random);
            points.push_back(Point3(1, 2, 3) + u * (0.5 * i) + v * (0.5 * j) + n * h);
        }
    std::vector<Facetta::PolygonFaceS> faces;
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 12; ++i) {
            const int a = j * 13 + i;
            faces.emplace_back(a, a + 1, a + 14);
            faces.emplace_back(a, a + 14, a + 13);
        }
    return makeMesh(points, faces);
}

MeshPtr tube(double radius, int segments, int rows)
{
    PointTable table;
    std::vector<Facetta::PolygonFaceS> faces;
    addHole(table, faces, 0, 0, radius, 0.0, 2.0, segments, rows, false);
    return makeMesh(table.points, faces);
}

} // namespace

TEST(PolyApproximaterPlane, MatchesEigenSvd)
{
    MeshPtr mesh = noisyTiltedSheet();
    Facetta::SubPolyS region = wholeRegion(*mesh);
    auto plane = Vectora::GeometricFactory::createGeoPlane(3);
    ASSERT_EQ(0, PolyApproximater::estimatePlane(region, *plane, nullptr));

    std::vector<std::int32_t> vertices;
    Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
    Eigen::MatrixXd points(static_cast<Eigen::Index>(vertices.size()), 3);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Point3 p;
        mesh->getCoordinatesOfPoint(vertices[i], p);
        points.row(static_cast<Eigen::Index>(i)) << p[0], p[1], p[2];
    }
    const Eigen::RowVector3d centre = points.colwise().mean();
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(points.rowwise() - centre, Eigen::ComputeThinV);
    const Eigen::Vector3d normal = svd.matrixV().col(2);
    const Point3 fitted = plane->getNormal();
    const double sign = fitted[0] * normal[0] + fitted[1] * normal[1] + fitted[2] * normal[2] < 0 ? -1.0 : 1.0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sign * normal[k], fitted[k], 1e-12);
        EXPECT_NEAR(centre[k], plane->getOrigin()[k], 1e-12);
    }
    Point3 u, v;
    ASSERT_TRUE(plane->getAxes(u, v));
    EXPECT_NEAR(0.0, u.dot(fitted), 1e-12);
}

TEST(PolyApproximaterPlane, LoopsLongestFirstAndSmallRegions)
{
    MeshPtr mesh = sheet(8, 8);
    Facetta::SubPolyS region;
    region.mMasterSP = mesh.get();
    region.mFaceIds = facesWhere(*mesh, [](const Point3& c) { return std::abs(c[0] - 4) > 1 || std::abs(c[1] - 4) > 1; });
    auto plane = Vectora::GeometricFactory::createGeoPlane(3);
    std::vector<Facetta::PolyLoopI*> loops;
    ASSERT_EQ(0, PolyApproximater::estimatePlane(region, *plane, &loops));
    ASSERT_EQ(2u, loops.size());
    double outer = 0.0, inner = 0.0;
    loops[0]->getLength(outer);
    loops[1]->getLength(inner);
    EXPECT_NEAR(32.0, outer, 1e-12);
    EXPECT_NEAR(8.0, inner, 1e-12);
    for (auto* loop : loops)
        delete loop;
    EXPECT_NEAR(1.0, std::abs(plane->getNormal()[2]), 1e-12);

    // One face still fits; no face or no mesh does not.
    region.mFaceIds = {0};
    EXPECT_EQ(0, PolyApproximater::estimatePlane(region, *plane, nullptr));
    region.mFaceIds.clear();
    EXPECT_EQ(-94, PolyApproximater::estimatePlane(region, *plane, nullptr));
    Facetta::SubPolyS none;
    none.mFaceIds = {0};
    EXPECT_EQ(-94, PolyApproximater::estimatePlane(none, *plane, nullptr));
}

TEST(PolyApproximaterCylinder, TubeRadiusAxisAndRange)
{
    MeshPtr mesh = tube(1.5, 48, 6);
    Facetta::SubPolyS region = wholeRegion(*mesh);
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder();
    std::pair<double, double> range;
    std::pair<std::int32_t, std::int32_t> extremes{-1, -1};
    ASSERT_EQ(0, PolyApproximater::estimateCylinder(region, *cylinder, range, extremes));
    // The polygon's mean distance from the axis lies between its inner and
    // outer radius.
    EXPECT_GT(cylinder->getRadius(), 1.5 * std::cos(M_PI / 48) - 1e-9);
    EXPECT_LT(cylinder->getRadius(), 1.5 + 1e-9);
    EXPECT_NEAR(1.0, std::abs(cylinder->getAxis()[2]), 1e-9);
    EXPECT_NEAR(2.0, range.second - range.first, 1e-9);
    // Several vertices share either end: the first in vertex order wins.
    std::vector<std::int32_t> vertices;
    Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
    auto firstAt = [&](double z) {
        for (std::int32_t v : vertices) {
            Point3 p;
            mesh->getCoordinatesOfPoint(v, p);
            if (std::abs(p[2] - z) < 1e-12)
                return v;
        }
        return -1;
    };
    const bool up = cylinder->getAxis()[2] > 0;
    EXPECT_EQ(firstAt(up ? 0.0 : 2.0), extremes.first);
    EXPECT_EQ(firstAt(up ? 2.0 : 0.0), extremes.second);
}

TEST(PolyApproximaterCylinder, ManySamplesGiveTheSerialExtremes)
{
    // 1025 samples and more: the axial pass runs in parallel.
    for (int segments : {41, 205}) {
        MeshPtr mesh = tube(2.0, segments, 24); // 25 rings
        Facetta::SubPolyS region = wholeRegion(*mesh);
        auto cylinder = Vectora::GeometricFactory::createGeoCylinder();
        std::pair<double, double> range;
        std::pair<std::int32_t, std::int32_t> extremes;
        ASSERT_EQ(0, PolyApproximater::estimateCylinder(region, *cylinder, range, extremes));
        std::vector<std::int32_t> vertices;
        Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
        ASSERT_GE(vertices.size(), 1025u);
        double low = INFINITY, high = -INFINITY;
        std::int32_t lowId = -1, highId = -1;
        for (std::int32_t v : vertices) {
            Point3 p;
            mesh->getCoordinatesOfPoint(v, p);
            const double t = (p - cylinder->getOrigin()).dot(cylinder->getAxis());
            if (t < low) {
                low = t;
                lowId = v;
            }
            if (t > high) {
                high = t;
                highId = v;
            }
        }
        EXPECT_EQ(low, range.first);
        EXPECT_EQ(high, range.second);
        EXPECT_EQ(lowId, extremes.first);
        EXPECT_EQ(highId, extremes.second);
    }
}

TEST(PolyApproximaterCylinder, FlatAndTooSmallRegions)
{
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder();
    std::pair<double, double> range;
    MeshPtr flat = sheet(4, 4);
    Facetta::SubPolyS region = wholeRegion(*flat);
    EXPECT_EQ(-2, PolyApproximater::estimateCylinder(region, *cylinder, range));
    // Bent by 0.01 degrees: still flat.
    MeshPtr bent = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0),
                             Point3(1, 1, std::tan(0.01 * M_PI / 180.0))},
                            {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(1, 3, 2)});
    region = wholeRegion(*bent);
    EXPECT_EQ(-2, PolyApproximater::estimateCylinder(region, *cylinder, range));
    region.mFaceIds = {0};
    EXPECT_EQ(-94, PolyApproximater::estimateCylinder(region, *cylinder, range));
    region.mMasterSP = nullptr;
    region.mFaceIds = {0, 1};
    EXPECT_EQ(-94, PolyApproximater::estimateCylinder(region, *cylinder, range));
}

TEST(PolyApproximaterFit, OntoCylinderAndPlane)
{
    MeshPtr mesh = sheet(4, 4, 0.5, 0.3);
    Facetta::SubPolyS region = wholeRegion(*mesh);
    auto plane = Vectora::GeometricFactory::createGeoPlane(3, Point3(0, 0, 1), Point3(0, 0, 1));
    std::vector<Point3> points{Point3(9, 9, 9)};
    std::unordered_map<std::int32_t, int> index{{99, 0}};
    ASSERT_EQ(0, PolyApproximater::fitOntoPlane(region, *plane, points, index));
    ASSERT_EQ(25u, points.size());
    ASSERT_EQ(25u, index.size());
    for (const auto& [v, i] : index) {
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        EXPECT_NEAR(0.0, (points[static_cast<std::size_t>(i)] - Point3(p[0], p[1], 1.0)).length(), 1e-12);
    }

    // A cylinder along z through (1, 1): vertex (1, 1) lies on its axis.
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder(Point3(1, 1, 0), Point3(0, 0, 1), 3.0);
    ASSERT_EQ(-50, PolyApproximater::fitOntoCylinder(region, *cylinder, points, index));
    EXPECT_FALSE(points.empty()) << "the vertices before it stay";
    EXPECT_EQ(points.size(), index.size());
    for (const auto& [v, i] : index) {
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        const Point3 q = points[static_cast<std::size_t>(i)];
        EXPECT_NEAR(3.0, std::hypot(q[0] - 1, q[1] - 1), 1e-12);
        EXPECT_NEAR(p[2], q[2], 1e-12);
    }
    region.mFaceIds.clear();
    points = {Point3(1, 2, 3)};
    EXPECT_EQ(-94, PolyApproximater::fitOntoCylinder(region, *cylinder, points, index));
    EXPECT_EQ(-94, PolyApproximater::fitOntoPlane(region, *plane, points, index));
    EXPECT_EQ(1u, points.size()) << "untouched";
}
