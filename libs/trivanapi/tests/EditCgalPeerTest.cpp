// Editing and estimation results read into CGAL and checked there: filled
// meshes are closed and free of self-intersections; a cylinder estimate
// agrees with CGAL's shape detection on the same points.
#include "EditTestMeshes.h"

#include <trivanapi/PolyApproximater.h>
#include <trivanapi/TvOperator.h>

#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeometricFactory.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Shape_detection/Efficient_RANSAC.h>
#include <CGAL/property_map.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <map>

using namespace EditMeshes;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The effective faces in a surface mesh; false when a face cannot be added
// (non-manifold or inconsistently oriented edge).
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out)
{
    out.clear();
    std::map<std::int32_t, SurfaceMesh::Vertex_index> vertex;
    auto vertexOf = [&](std::int32_t id) {
        const auto it = vertex.find(id);
        if (it != vertex.end())
            return it->second;
        Point3 p;
        mesh.getCoordinatesOfPoint(id, p);
        return vertex[id] = out.add_vertex(K::Point_3(p[0], p[1], p[2]));
    };
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    bool all = true;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : ids)
            corners.push_back(vertexOf(v));
        if (out.add_face(corners) == SurfaceMesh::null_face())
            all = false;
    }
    return all;
}

} // namespace

TEST(EditCgalPeer, DeleteFaceAndFillClosesTheBox)
{
    // Patches on the top, across an edge of the box and on a side; faired and
    // not faired.
    struct Case {
        const char* name;
        bool (*inside)(const Point3&);
    };
    const Case cases[] = {
        {"top centre", [](const Point3& c) { return c[2] > 1.99 && std::abs(c[0] - 1) < 0.5 && std::abs(c[1] - 1) < 0.5; }},
        {"across an edge", [](const Point3& c) { return c[0] > 1.5 && c[2] > 1.5 && std::abs(c[1] - 1) < 0.5; }},
        {"two holes", [](const Point3& c) { return (c[2] < 0.01 || c[2] > 1.99) && std::abs(c[0] - 1) < 0.3 && std::abs(c[1] - 1) < 0.3; }},
    };
    for (const Case& c : cases)
        for (bool fair : {false, true}) {
            MeshPtr mesh = box(2, 2, 2, 8);
            const std::vector<std::int32_t> doomed = facesWhere(*mesh, c.inside);
            ASSERT_FALSE(doomed.empty()) << c.name;
            std::vector<std::int32_t> made;
            ASSERT_EQ(0, TrivanApi::TvOperator::deleteFaceAndFill(&made, mesh.get(), doomed, fair, true, {}))
                << c.name;
            EXPECT_FALSE(made.empty()) << c.name;
            SurfaceMesh sm;
            ASSERT_TRUE(toSurfaceMesh(*mesh, sm)) << c.name << " fair " << fair;
            EXPECT_TRUE(CGAL::is_closed(sm)) << c.name << " fair " << fair;
            EXPECT_FALSE(PMP::does_self_intersect(sm)) << c.name << " fair " << fair;
        }
}

TEST(EditCgalPeer, CylinderEstimateMatchesShapeDetection)
{
    // A 200-degree patch of a cylinder of radius 2.5 around a tilted axis.
    const Point3 axis = Point3(0.3, -0.2, 0.93) * (1.0 / Point3(0.3, -0.2, 0.93).length());
    Point3 x, y;
    x = axis.cross(Point3(1, 0, 0));
    x = x * (1.0 / x.length());
    y = axis.cross(x);
    const Point3 base(1, -2, 0.5);
    const double radius = 2.5;
    const int around = 60, along = 12;
    std::vector<Point3> points;
    std::vector<Point3> radial;
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i <= around; ++i) {
            const double a = 200.0 * M_PI / 180.0 * i / around;
            const Point3 r = x * std::cos(a) + y * std::sin(a);
            points.push_back(base + axis * (4.0 * j / along) + r * radius);
            radial.push_back(r);
        }
    std::vector<Facetta::PolygonFaceS> faces;
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            const int a = j * (around + 1) + i;
            faces.emplace_back(a, a + 1, a + around + 2);
            faces.emplace_back(a, a + around + 2, a + around + 1);
        }
    MeshPtr mesh = makeMesh(points, faces);
    Facetta::SubPolyS region;
    region.mMasterSP = mesh.get();
    mesh->getAllIdOfFace(region.mFaceIds);
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder();
    std::pair<double, double> range;
    ASSERT_EQ(0, TrivanApi::PolyApproximater::estimateCylinder(region, *cylinder, range));

    using PointNormal = std::pair<K::Point_3, K::Vector_3>;
    using Traits = CGAL::Shape_detection::Efficient_RANSAC_traits<K, std::vector<PointNormal>,
                                                                  CGAL::First_of_pair_property_map<PointNormal>,
                                                                  CGAL::Second_of_pair_property_map<PointNormal>>;
    using Ransac = CGAL::Shape_detection::Efficient_RANSAC<Traits>;
    using Cylinder = CGAL::Shape_detection::Cylinder<Traits>;
    std::vector<PointNormal> samples;
    for (std::size_t i = 0; i < points.size(); ++i)
        samples.emplace_back(K::Point_3(points[i][0], points[i][1], points[i][2]),
                             K::Vector_3(radial[i][0], radial[i][1], radial[i][2]));
    Ransac ransac;
    ransac.set_input(samples);
    ransac.add_shape_factory<Cylinder>();
    Ransac::Parameters parameters;
    parameters.probability = 0.001;
    parameters.min_points = samples.size() / 2;
    parameters.epsilon = 0.005;
    parameters.cluster_epsilon = 0.5;
    parameters.normal_threshold = 0.98;
    ASSERT_TRUE(ransac.detect(parameters));
    const Cylinder* best = nullptr;
    std::size_t most = 0;
    for (const auto& shape : ransac.shapes())
        if (const auto* c = dynamic_cast<const Cylinder*>(shape.get()); c != nullptr && c->indices_of_assigned_points().size() > most) {
            best = c;
            most = c->indices_of_assigned_points().size();
        }
    ASSERT_NE(nullptr, best);
    const K::Vector_3 peerAxis = best->axis().to_vector() / std::sqrt(best->axis().to_vector().squared_length());
    const Point3 ours = cylinder->getAxis();
    const double cosine = std::abs(ours[0] * peerAxis.x() + ours[1] * peerAxis.y() + ours[2] * peerAxis.z());
    EXPECT_LT(std::acos(std::min(1.0, cosine)) * 180.0 / M_PI, 0.1);
    EXPECT_NEAR(best->radius(), cylinder->getRadius(), 0.005 * best->radius());
    EXPECT_NEAR(radius, cylinder->getRadius(), 0.005 * radius);
}
