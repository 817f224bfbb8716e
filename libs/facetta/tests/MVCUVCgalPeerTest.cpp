// The mean-value-coordinate UV face creator against CGAL's mean-value
// parameterizer (sparse LU) on a curved disc with the same fixed border.
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "UVMeshTestSupport.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>

#include <CGAL/Eigen_solver_traits.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/Circular_border_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/Mean_value_coordinates_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>

#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>

using namespace FacettaUVTest;

namespace {

using K = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
using VertexDescriptor = boost::graph_traits<SurfaceMesh>::vertex_descriptor;
namespace SMP = CGAL::Surface_mesh_parameterization;
using SparseLUSolver = CGAL::Eigen_solver_traits<
    Eigen::SparseLU<CGAL::Eigen_sparse_matrix<double>::EigenType, Eigen::COLAMDOrdering<int>>>;
using CircularBorder = SMP::Circular_border_arc_length_parameterizer_3<SurfaceMesh>;
using Parameterizer = SMP::Mean_value_coordinates_parameterizer_3<SurfaceMesh, CircularBorder, SparseLUSolver>;

// A saddle-shaped disc: a centre and `rings` rings of `sectors` vertices with
// uneven radii and angles, so that the weights differ from vertex to vertex.
struct Disc {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
};

Disc makeDisc(int rings, int sectors) {
    Disc d;
    d.points.emplace_back(0.03, -0.02, 0.0);
    for (int r = 1; r <= rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            const double t = 2.0 * M_PI * (s + 0.15 * std::sin(3.0 * s + r)) / sectors;
            const double radius = (r + 0.1 * std::cos(5.0 * s)) / rings;
            const double x = radius * std::cos(t), y = radius * std::sin(t);
            d.points.emplace_back(x, y, 0.4 * (x * x - y * y) + 0.1 * x);
        }
    const auto id = [&](int r, int s) { return static_cast<std::int32_t>(1 + (r - 1) * sectors + (s % sectors)); };
    for (int s = 0; s < sectors; ++s) d.faces.push_back({0, id(1, s), id(1, s + 1)});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            d.faces.push_back({id(r, s), id(r + 1, s), id(r + 1, s + 1)});
            d.faces.push_back({id(r, s), id(r + 1, s + 1), id(r, s + 1)});
        }
    return d;
}

} // namespace

TEST(MVCUVCgalPeer, DiscMatchesCgalMeanValueParameterizer) {
    const Disc disc = makeDisc(6, 20);

    SurfaceMesh sm;
    std::vector<VertexDescriptor> vertex;
    for (const Point3& p : disc.points) vertex.push_back(sm.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& f : disc.faces)
        ASSERT_NE(sm.add_face(vertex[static_cast<std::size_t>(f[0])], vertex[static_cast<std::size_t>(f[1])],
                              vertex[static_cast<std::size_t>(f[2])]),
                  SurfaceMesh::null_face());
    const auto border = CGAL::Polygon_mesh_processing::longest_border(sm).first;
    auto uvMap = sm.add_property_map<VertexDescriptor, K::Point_2>("v:uv").first;
    ASSERT_EQ(SMP::parameterize(sm, Parameterizer(), border, uvMap), SMP::OK);

    // The same disc as a parameterised mesh; its border takes CGAL's border points.
    std::vector<Point3> points = disc.points;
    std::vector<PolygonFaceS> records;
    for (const auto& f : disc.faces) records.emplace_back(f[0], f[1], f[2]);
    UVMeshPtr mesh(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, records));
    ASSERT_TRUE(mesh);
    std::vector<std::pair<std::int32_t, Point2>> constraints;
    for (auto h : CGAL::halfedges_around_face(border, sm)) {
        const auto v = sm.target(h);
        constraints.emplace_back(static_cast<std::int32_t>(v.idx()), Point2(uvMap[v].x(), uvMap[v].y()));
    }
    ASSERT_EQ(constraints.size(), 20u);
    Facetta::SubPolyS region;
    region.mMasterSP = mesh.get();
    for (std::size_t f = 0; f < disc.faces.size(); ++f) region.mFaceIds.push_back(static_cast<std::int32_t>(f));
    ASSERT_EQ(Facetta::PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), 0);

    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (VertexDescriptor v : vertex)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], uvMap[v][k]);
            hi[k] = std::max(hi[k], uvMap[v][k]);
        }
    const double tolerance = 1e-9 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
    std::unordered_set<std::int32_t> uvIds;
    for (std::size_t i = 0; i < vertex.size(); ++i) {
        mesh->getUVVertexIds(static_cast<std::int32_t>(i), uvIds);
        ASSERT_EQ(uvIds.size(), 1u) << "vertex " << i;
        const Point2 uv = uvOf(*mesh, *uvIds.begin());
        EXPECT_NEAR(uv[0], uvMap[vertex[i]].x(), tolerance) << "vertex " << i;
        EXPECT_NEAR(uv[1], uvMap[vertex[i]].y(), tolerance) << "vertex " << i;
    }
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}
