// The angle-based and the rotation UV mappers against CGAL's LSCM and ARAP
// parameterisations of the same bumpy disc-like cap: angle distortion (mean,
// max) and area distortion (|log| of globally scaled area ratios).
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "UVMapperTestMeshes.h"

#include <facetta/PolyABFUVMapperI.h>
#include <facetta/PolyGDUVMapperI.h>

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/ARAP_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/LSCM_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>

#include <gtest/gtest.h>

#include <cstdio>

using namespace FacettaUVMapperTest;

namespace {

using K = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
using VertexDescriptor = boost::graph_traits<SurfaceMesh>::vertex_descriptor;
namespace SMP = CGAL::Surface_mesh_parameterization;

// CGAL's layout of the cap, by vertex index; empty on failure.
template <typename Parameterizer>
std::vector<Point2> cgalLayout(const TriMesh& cap) {
    SurfaceMesh sm;
    std::vector<VertexDescriptor> vertex;
    for (const Point3& p : cap.points) vertex.push_back(sm.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& f : cap.faces)
        if (sm.add_face(vertex[static_cast<std::size_t>(f[0])], vertex[static_cast<std::size_t>(f[1])],
                        vertex[static_cast<std::size_t>(f[2])]) == SurfaceMesh::null_face())
            return {};
    const auto border = CGAL::Polygon_mesh_processing::longest_border(sm).first;
    auto uvMap = sm.add_property_map<VertexDescriptor, K::Point_2>("v:uv").first;
    if (SMP::parameterize(sm, Parameterizer(), border, uvMap) != SMP::OK) return {};
    std::vector<Point2> uv;
    for (VertexDescriptor v : vertex) uv.emplace_back(uvMap[v].x(), uvMap[v].y());
    return uv;
}

std::vector<Point2> byVertex(Facetta::ResultUVMappingI& result, std::size_t count) {
    std::vector<Point2> uv, out(count);
    std::vector<std::int32_t> ids;
    result.getUVPoints(uv);
    result.getVertexIds(ids);
    for (std::size_t k = 0; k < ids.size() && k < uv.size(); ++k) out[static_cast<std::size_t>(ids[k])] = uv[k];
    return out;
}

void print(const char* name, const Distortion& d) {
    std::printf("%-18s angle mean %.4f max %.4f | area mean %.4f max %.4f\n", name, d.meanAngle, d.maxAngle, d.meanArea,
                d.maxArea);
}

struct Peers {
    TriMesh cap = bumpyCap(10, 32, 0.08);
    std::vector<Point2> lscm = cgalLayout<SMP::LSCM_parameterizer_3<SurfaceMesh>>(cap);
    std::vector<Point2> arap = cgalLayout<SMP::ARAP_parameterizer_3<SurfaceMesh>>(cap);
};

const Peers& peers() {
    static const Peers p;
    return p;
}

Distortion measure(const TriMesh& cap, const std::vector<Point2>& uv) {
    return distortion(cap, [&](std::int32_t v) { return uv[static_cast<std::size_t>(v)]; });
}

// The small cap and one of about 10k triangles (the larger sizes run in
// bench/reconstruction's wrap_uv_bench).
TEST(UVMappingCgalPeer, AngleBasedFlatteningNoWorseThanLSCM) {
    for (const auto& [rings, sectors] : {std::pair{10, 32}, std::pair{50, 100}}) {
        SCOPED_TRACE(rings);
        const TriMesh cap = rings == 10 ? peers().cap : bumpyCap(rings, sectors, 0.08);
        const std::vector<Point2> lscm =
            rings == 10 ? peers().lscm : cgalLayout<SMP::LSCM_parameterizer_3<SurfaceMesh>>(cap);
        ASSERT_EQ(lscm.size(), cap.points.size());
        MeshPtr mesh = toMesh(cap);
        std::unique_ptr<Facetta::PolyABFUVMapperI> mapper(Facetta::PolyABFUVMapperI::createABFUVMapper());
        mapper->setPolyHedron(allFaces(*mesh));
        std::unique_ptr<Facetta::ResultUVMappingI> result(mapper->execute());
        ASSERT_EQ(result->getStatus(), 0);
        const std::vector<Point2> abf = byVertex(*result, cap.points.size());
        EXPECT_EQ(flippedFaces(cap.faces, [&](std::int32_t v) { return abf[static_cast<std::size_t>(v)]; }), 0);
        const Distortion mine = measure(cap, abf), peer = measure(cap, lscm);
        std::printf("%zu triangles\n", cap.faces.size());
        print("ABF", mine);
        print("CGAL LSCM", peer);
        EXPECT_LE(mine.meanAngle, peer.meanAngle);
        EXPECT_LE(mine.maxAngle, peer.maxAngle);
        EXPECT_LE(mine.meanArea, peer.meanArea);
        EXPECT_LE(mine.maxArea, peer.maxArea);
    }
}

TEST(UVMappingCgalPeer, RotationMapperAgainstARAP) {
    const Peers& p = peers();
    ASSERT_EQ(p.arap.size(), p.cap.points.size());
    MeshPtr mesh = toMesh(p.cap);
    std::unique_ptr<Facetta::PolyGDUVMapperI> mapper(Facetta::PolyGDUVMapperI::createGDUVMapper());
    mapper->setPolyHedron(allFaces(*mesh));
    std::unique_ptr<Facetta::ResultUVMappingI> result(mapper->execute());
    ASSERT_EQ(result->getStatus(), 0);
    const std::vector<Point2> gd = byVertex(*result, p.cap.points.size());
    EXPECT_EQ(flippedFaces(p.cap.faces, [&](std::int32_t v) { return gd[static_cast<std::size_t>(v)]; }), 0);
    const Distortion mine = measure(p.cap, gd), peer = measure(p.cap, p.arap);
    print("rotation mapper", mine);
    print("CGAL ARAP", peer);
    // The rotation mapper rebuilds every iteration from its own last layout
    // and never looks at the 3D shape again, so on a doubly curved cap it
    // stays well behind ARAP (about 24 times the mean angle error with the
    // default 30 iterations; a single solve is about twice ARAP's). Held
    // here: a valid layout whose errors stay within these bounds.
    EXPECT_LT(mine.meanAngle, 30.0 * peer.meanAngle);
    EXPECT_LT(mine.meanArea, 10.0 * peer.meanArea);
    EXPECT_LT(mine.maxAngle, 0.5 * M_PI);

    std::unique_ptr<Facetta::PolyGDUVMapperI> once(Facetta::PolyGDUVMapperI::createGDUVMapper());
    once->setPolyHedron(allFaces(*mesh));
    once->setMaxIteration(1);
    std::unique_ptr<Facetta::ResultUVMappingI> single(once->execute());
    ASSERT_EQ(single->getStatus(), 0);
    const Distortion first = measure(p.cap, byVertex(*single, p.cap.points.size()));
    print("one rotation solve", first);
    EXPECT_LT(first.meanAngle, 3.0 * peer.meanAngle);
    EXPECT_LT(first.meanArea, 3.0 * peer.meanArea);
}

} // namespace
