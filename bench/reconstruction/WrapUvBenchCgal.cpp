#include "WrapUvBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/ARAP_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/LSCM_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>
#endif

namespace wrapuvbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL
namespace {

using K = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
using VertexDescriptor = boost::graph_traits<SurfaceMesh>::vertex_descriptor;
namespace SMP = CGAL::Surface_mesh_parameterization;

template <typename Parameterizer>
double layout(const Shape& patch, std::vector<Vec2>& uv) {
    uv.clear();
    SurfaceMesh sm;
    std::vector<VertexDescriptor> vertex;
    for (const Vec3& p : patch.points) vertex.push_back(sm.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const Triangle& f : patch.faces)
        if (sm.add_face(vertex[static_cast<std::size_t>(f[0])], vertex[static_cast<std::size_t>(f[1])],
                        vertex[static_cast<std::size_t>(f[2])]) == SurfaceMesh::null_face())
            return 0.0;
    auto uvMap = sm.add_property_map<VertexDescriptor, K::Point_2>("v:uv").first;
    const double t0 = bench::processSeconds();
    const auto border = CGAL::Polygon_mesh_processing::longest_border(sm).first;
    const bool ok = SMP::parameterize(sm, Parameterizer(), border, uvMap) == SMP::OK;
    const double seconds = bench::processSeconds() - t0;
    if (!ok) return seconds;
    for (VertexDescriptor v : vertex) uv.push_back({uvMap[v].x(), uvMap[v].y()});
    return seconds;
}

} // namespace

bool haveCgal() { return true; }

double cgalUv(const Shape& patch, CgalUv method, std::vector<Vec2>& uv) {
    return method == CgalUv::Arap ? layout<SMP::ARAP_parameterizer_3<SurfaceMesh>>(patch, uv)
                                  : layout<SMP::LSCM_parameterizer_3<SurfaceMesh>>(patch, uv);
}
#else
bool haveCgal() { return false; }
double cgalUv(const Shape&, CgalUv, std::vector<Vec2>& uv) {
    uv.clear();
    return 0.0;
}
#endif

} // namespace wrapuvbench
