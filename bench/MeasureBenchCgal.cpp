// CGAL for the measurement benchmark, in double precision (Simple_cartesian):
// the AABB tree of the triangles with its distance accelerator for nearest
// points and first ray hits, and the surface mesh measures of
// Polygon_mesh_processing. CGAL builds and measures on the calling thread;
// more threads split the queries over std::threads sharing the built tree.

#include "MeasureBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

#include <cmath>
#include <limits>

namespace measurebench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL
namespace {

using K = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

K::Point_3 kpoint(const Vec3& p) { return K::Point_3(p[0], p[1], p[2]); }

class CgalIndex final : public PeerIndex {
public:
    CgalIndex(const bench::SyntheticMesh& mesh, double& seconds) {
        // The triangles are the peer's form of the input: the clock covers the tree.
        m_triangles.reserve(mesh.triangles.size());
        for (const auto& t : mesh.triangles)
            m_triangles.emplace_back(kpoint(mesh.points[static_cast<std::size_t>(t[0])]),
                                     kpoint(mesh.points[static_cast<std::size_t>(t[1])]),
                                     kpoint(mesh.points[static_cast<std::size_t>(t[2])]));
        const double t0 = bench::rowSeconds(1);
        m_tree.rebuild(m_triangles.cbegin(), m_triangles.cend());
        m_tree.accelerate_distance_queries();
        seconds = bench::rowSeconds(1) - t0;
    }

    void loadPoints(const std::vector<Vec3>& queries) override { m_points = &queries; }
    void loadRays(const RayBatch& rays) override { m_rays = &rays; }

    double nearest(std::vector<Vec3>& points, int threads) override {
        points.resize(m_points->size());
        const double t0 = bench::rowSeconds(threads);
        forSlices(m_points->size(), threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const K::Point_3 p = m_tree.closest_point(kpoint((*m_points)[i]));
                points[i] = {p.x(), p.y(), p.z()};
            }
        });
        return bench::rowSeconds(threads) - t0;
    }

    double hits(std::vector<double>& t, bool skipOwnFace, double, int threads) override {
        const RayBatch& rays = *m_rays;
        t.assign(rays.origins.size(), std::numeric_limits<double>::infinity());
        const double t0 = bench::rowSeconds(threads);
        forSlices(rays.origins.size(), threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const Vec3& d = rays.directions[i];
                const K::Ray_3 ray(kpoint(rays.origins[i]), K::Vector_3(d[0], d[1], d[2]));
                const auto own = m_triangles.cbegin() + static_cast<std::ptrdiff_t>(i);
                const auto hit = skipOwnFace
                                     ? m_tree.first_intersection(ray, [own](Tree::Primitive_id id) { return id == own; })
                                     : m_tree.first_intersection(ray);
                if (!hit) continue;
                if (const K::Point_3* p = boost::get<K::Point_3>(&hit->first))
                    t[i] = std::sqrt(CGAL::squared_distance(*p, ray.source()));
                else if (const K::Segment_3* s = boost::get<K::Segment_3>(&hit->first))
                    t[i] = std::sqrt(std::min(CGAL::squared_distance(s->source(), ray.source()),
                                              CGAL::squared_distance(s->target(), ray.source())));
            }
        });
        return bench::rowSeconds(threads) - t0;
    }

private:
    Triangles m_triangles;
    Tree m_tree;
    const std::vector<Vec3>* m_points = nullptr;
    const RayBatch* m_rays = nullptr;
};

class CgalSurface final : public PeerSurface {
public:
    explicit CgalSurface(const bench::SyntheticMesh& mesh) {
        m_mesh.reserve(static_cast<SurfaceMesh::size_type>(mesh.points.size()),
                       static_cast<SurfaceMesh::size_type>(3 * mesh.triangles.size() / 2 + mesh.points.size()),
                       static_cast<SurfaceMesh::size_type>(mesh.triangles.size()));
        for (const auto& p : mesh.points) m_mesh.add_vertex(kpoint(p));
        for (const auto& t : mesh.triangles)
            m_mesh.add_face(SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[0])),
                            SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[1])),
                            SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[2])));
    }

    double properties(MassProperties& out) override {
        const double t0 = bench::rowSeconds(1);
        out.volume = PMP::volume(m_mesh);
        out.area = PMP::area(m_mesh);
        const K::Point_3 c = PMP::centroid(m_mesh);
        const double seconds = bench::rowSeconds(1) - t0;
        out.centroid = {c.x(), c.y(), c.z()};
        return seconds;
    }

private:
    SurfaceMesh m_mesh;
};

} // namespace

std::unique_ptr<PeerIndex> buildCgal(const bench::SyntheticMesh& mesh, double& seconds) {
    return std::make_unique<CgalIndex>(mesh, seconds);
}

std::unique_ptr<PeerSurface> makeCgalSurface(const bench::SyntheticMesh& mesh) {
    return std::make_unique<CgalSurface>(mesh);
}
#else
std::unique_ptr<PeerIndex> buildCgal(const bench::SyntheticMesh&, double& seconds) {
    seconds = 0.0;
    return nullptr;
}

std::unique_ptr<PeerSurface> makeCgalSurface(const bench::SyntheticMesh&) { return nullptr; }
#endif

} // namespace measurebench
