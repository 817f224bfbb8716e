// CGAL's checks for the cleaner-pass rows: a chain that looks for what the
// cleaning driver's detect orders look for, where CGAL has a counterpart.

#include "BenchClock.h"
#include "CleanerPassBenchPeers.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/boost/graph/Face_filtered_graph.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/detect_features.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>
#endif

#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

namespace cleanerpassbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
using FaceIndex = SurfaceMesh::Face_index;
using HalfedgeIndex = SurfaceMesh::Halfedge_index;
namespace PMP = CGAL::Polygon_mesh_processing;

// Thresholds beside the orders' defaults: short edges below 0.05, needles of
// an edge ratio above 100 and caps with an angle above 170 degrees for the
// small and skewed faces, sharp edges where the normals turn by more than 30
// degrees (a fold angle of 150), small components of at most 5 faces.
constexpr double kShortEdge = 0.05;
constexpr double kNeedleRatio = 100.0;
constexpr double kSharpTurn = 30.0;
constexpr std::size_t kSmallComponent = 5;
const double kCapCosine = std::cos(170.0 * std::numbers::pi / 180.0);

long long borderCycles(SurfaceMesh& sm) {
    std::vector<HalfedgeIndex> cycles;
    PMP::extract_boundary_cycles(sm, std::back_inserter(cycles));
    // Walk each cycle, as a hole check lists the loop's vertices.
    std::size_t walked = 0;
    for (HalfedgeIndex h : cycles)
        for (HalfedgeIndex c : CGAL::halfedges_around_face(h, sm)) {
            (void)c;
            ++walked;
        }
    return walked > 0 ? static_cast<long long>(cycles.size()) : 0;
}

long long nonManifoldVertices(SurfaceMesh& sm) {
    std::vector<HalfedgeIndex> pinched;
    PMP::non_manifold_vertices(sm, std::back_inserter(pinched));
    return static_cast<long long>(pinched.size());
}

long long degenerateFaces(SurfaceMesh& sm) {
    long long count = 0;
    for (FaceIndex f : sm.faces())
        if (PMP::is_degenerate_triangle_face(f, sm)) ++count;
    return count;
}

long long shortEdges(SurfaceMesh& sm) {
    long long count = 0;
    for (auto e : sm.edges())
        if (PMP::edge_length(e, sm) < kShortEdge) ++count;
    return count;
}

long long needleAndCapFaces(SurfaceMesh& sm) {
    long long count = 0;
    for (FaceIndex f : sm.faces())
        if (PMP::is_needle_triangle_face(f, sm, kNeedleRatio) != HalfedgeIndex() ||
            PMP::is_cap_triangle_face(f, sm, kCapCosine) != HalfedgeIndex())
            ++count;
    return count;
}

// Component id per face and the number of components.
std::size_t components(SurfaceMesh& sm, SurfaceMesh::Property_map<FaceIndex, std::size_t>& ids) {
    ids = sm.add_property_map<FaceIndex, std::size_t>("f:cc", 0).first;
    return PMP::connected_components(sm, ids);
}

long long smallComponents(SurfaceMesh& sm) {
    SurfaceMesh::Property_map<FaceIndex, std::size_t> ids;
    const std::size_t n = components(sm, ids);
    std::vector<std::size_t> faces(n, 0);
    for (FaceIndex f : sm.faces()) ++faces[ids[f]];
    sm.remove_property_map(ids);
    long long count = 0;
    for (std::size_t c : faces)
        if (c <= kSmallComponent) ++count;
    return count;
}

// The closed components that are not outward oriented (open ones cannot be
// judged by CGAL).
long long inwardComponents(SurfaceMesh& sm) {
    SurfaceMesh::Property_map<FaceIndex, std::size_t> ids;
    const std::size_t n = components(sm, ids);
    std::vector<char> open(n, 0);
    for (HalfedgeIndex h : sm.halfedges())
        if (sm.is_border(h)) open[ids[sm.face(sm.opposite(h))]] = 1;
    long long count = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (open[c]) continue;
        CGAL::Face_filtered_graph<SurfaceMesh> component(sm, c, ids);
        if (!PMP::is_outward_oriented(component)) ++count;
    }
    sm.remove_property_map(ids);
    return count;
}

long long sharpEdges(SurfaceMesh& sm) {
    auto sharp = sm.add_property_map<SurfaceMesh::Edge_index, bool>("e:sharp", false).first;
    PMP::detect_sharp_edges(sm, kSharpTurn, sharp);
    long long count = 0;
    for (auto e : sm.edges())
        if (sharp[e]) ++count;
    sm.remove_property_map(sharp);
    return count;
}

long long selfIntersections(SurfaceMesh& sm) {
    std::vector<std::pair<FaceIndex, FaceIndex>> pairs;
    PMP::self_intersections<CGAL::Sequential_tag>(sm, std::back_inserter(pairs));
    return static_cast<long long>(pairs.size());
}

using Check = long long (*)(SurfaceMesh&);
const std::vector<std::pair<std::string, Check>>& checks() {
    static const std::vector<std::pair<std::string, Check>> list = {
        {"border_cycles", borderCycles},
        {"non_manifold_vertices", nonManifoldVertices},
        {"degenerate_faces", degenerateFaces},
        {"short_edges", shortEdges},
        {"needle_cap_faces", needleAndCapFaces},
        {"small_components", smallComponents},
        {"outward_oriented", inwardComponents},
        {"sharp_edges", sharpEdges},
        {"self_intersections", selfIntersections},
    };
    return list;
}

} // namespace

class CgalMesh {
public:
    SurfaceMesh mesh;
};

void CgalMeshDeleter::operator()(CgalMesh* mesh) const { delete mesh; }

bool haveCgal() { return true; }

std::unique_ptr<CgalMesh, CgalMeshDeleter> makeCgalMesh(const bench::SyntheticMesh& mesh, int& rejected) {
    std::unique_ptr<CgalMesh, CgalMeshDeleter> out(new CgalMesh);
    SurfaceMesh& sm = out->mesh;
    sm.reserve(static_cast<SurfaceMesh::size_type>(mesh.points.size()),
               static_cast<SurfaceMesh::size_type>(3 * mesh.triangles.size() / 2),
               static_cast<SurfaceMesh::size_type>(mesh.triangles.size()));
    for (const auto& p : mesh.points) sm.add_vertex(K::Point_3(p[0], p[1], p[2]));
    rejected = 0;
    for (const auto& t : mesh.triangles)
        if (sm.add_face(SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[0])),
                        SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[1])),
                        SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[2]))) == FaceIndex())
            ++rejected;
    return out;
}

std::vector<std::string> cgalCheckNames() {
    std::vector<std::string> names;
    for (const auto& [name, check] : checks()) names.push_back(name);
    return names;
}

double runCgalCheck(CgalMesh& mesh, int index, long long& found) {
    found = 0;
    const double t0 = bench::processSeconds();
    if (index < 0) {
        for (const auto& [name, check] : checks()) found += check(mesh.mesh);
    } else {
        found = checks()[static_cast<std::size_t>(index)].second(mesh.mesh);
    }
    return bench::processSeconds() - t0;
}

#else

class CgalMesh {};
void CgalMeshDeleter::operator()(CgalMesh* mesh) const { delete mesh; }
bool haveCgal() { return false; }
std::unique_ptr<CgalMesh, CgalMeshDeleter> makeCgalMesh(const bench::SyntheticMesh&, int& rejected) {
    rejected = 0;
    return nullptr;
}
std::vector<std::string> cgalCheckNames() { return {}; }
double runCgalCheck(CgalMesh&, int, long long& found) {
    found = 0;
    return 0.0;
}

#endif

} // namespace cleanerpassbench
