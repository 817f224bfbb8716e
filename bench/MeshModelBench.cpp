// Costs of the polygon mesh data model on large synthetic meshes, side by side
// with two independent half-edge libraries fed the same arrays: construction,
// copies, normals, connected components, boundary loops, edge counts, merging
// with welding and deletion, plus the resident memory per face of each
// structure. A quick agreement check runs first, outside every timing loop.
//
//   mesh_model_bench [--mesh_sizes=100000,1000000,10000000] [--skip_sanity] [benchmark flags]
//
// Benchmark names read <operation>/<library>/<shape>/<triangles>.
#include <benchmark/benchmark.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <platform/MemoryStatus.h>

#include "SyntheticMesh.h"

#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/compute_normal.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Surface_mesh.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Facetta::PolyHedronI;
using Point3 = Facetta::PolyHedronI::Point3;

enum class Shape { Grid, Sphere };

const char* shapeName(Shape shape) { return shape == Shape::Grid ? "grid" : "sphere"; }

bench::SyntheticMesh makeShape(Shape shape, std::size_t triangles) {
    return shape == Shape::Grid ? bench::makeGridWithFaces(triangles) : bench::makeSphere(triangles);
}

// Resident bytes after handing freed heap pages back, so that growth measured
// between two calls is what the live objects occupy.
double settledResidentBytes() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return static_cast<double>(Platform::processResidentBytes());
}

// ---------------------------------------------------------------- ours

std::unique_ptr<PolyHedronI> buildOurs(const bench::SyntheticMesh& mesh) {
    std::vector<Point3> points;
    points.reserve(mesh.points.size());
    for (const auto& p : mesh.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(mesh.triangles.size());
    for (const auto& t : mesh.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

std::unique_ptr<PolyHedronI> exactCopy(const PolyHedronI& mesh) {
    return std::unique_ptr<PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(mesh, false));
}

int oursShellCount(const PolyHedronI& mesh) {
    std::vector<Facetta::PolyShellI*> shells;
    const int status = mesh.getShells(shells);
    const int count = status == 0 ? static_cast<int>(shells.size()) : -1;
    for (Facetta::PolyShellI* shell : shells) delete shell;
    return count;
}

// Every other face id, starting at 0.
std::vector<std::int32_t> everyOtherFace(std::size_t faceCount) {
    std::vector<std::int32_t> ids;
    ids.reserve(faceCount / 2 + 1);
    for (std::size_t f = 0; f < faceCount; f += 2) ids.push_back(static_cast<std::int32_t>(f));
    return ids;
}

// ---------------------------------------------------------------- peers

#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
struct OmTraits : public OpenMesh::DefaultTraits {
    typedef OpenMesh::Vec3d Point;
    typedef OpenMesh::Vec3d Normal;
};
using OmMesh = OpenMesh::TriMesh_ArrayKernelT<OmTraits>;

std::unique_ptr<OmMesh> buildOpenMesh(const bench::SyntheticMesh& mesh) {
    auto om = std::make_unique<OmMesh>();
    om->reserve(mesh.points.size(), mesh.points.size() + mesh.triangles.size(), mesh.triangles.size());
    std::vector<OmMesh::VertexHandle> handles;
    handles.reserve(mesh.points.size());
    for (const auto& p : mesh.points) handles.push_back(om->add_vertex(OmMesh::Point(p[0], p[1], p[2])));
    for (const auto& t : mesh.triangles) om->add_face(handles[t[0]], handles[t[1]], handles[t[2]]);
    return om;
}

// Connected components by a flood fill over the face-face circulator.
int openMeshComponents(const OmMesh& mesh, std::vector<int>& label, std::vector<OmMesh::FaceHandle>& stack) {
    label.assign(mesh.n_faces(), -1);
    int count = 0;
    for (const auto f : mesh.faces()) {
        if (label[f.idx()] >= 0) continue;
        label[f.idx()] = count;
        stack.push_back(f);
        while (!stack.empty()) {
            const auto g = stack.back();
            stack.pop_back();
            for (const auto h : mesh.ff_range(g)) {
                if (label[h.idx()] < 0) {
                    label[h.idx()] = count;
                    stack.push_back(h);
                }
            }
        }
        ++count;
    }
    return count;
}

int openMeshBoundaryCycles(const OmMesh& mesh) {
    std::vector<char> seen(mesh.n_halfedges(), 0);
    int cycles = 0;
    for (const auto h : mesh.halfedges()) {
        if (!mesh.is_boundary(h) || seen[h.idx()]) continue;
        ++cycles;
        for (auto g = h; !seen[g.idx()]; g = mesh.next_halfedge_handle(g)) seen[g.idx()] = 1;
    }
    return cycles;
}
#endif

#if defined(TRIVANTA_BENCH_HAVE_CGAL)
using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<CgalKernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

std::unique_ptr<CgalMesh> buildCgal(const bench::SyntheticMesh& mesh) {
    auto sm = std::make_unique<CgalMesh>();
    sm->reserve(static_cast<CgalMesh::size_type>(mesh.points.size()),
                static_cast<CgalMesh::size_type>(mesh.points.size() + mesh.triangles.size()),
                static_cast<CgalMesh::size_type>(mesh.triangles.size()));
    std::vector<CgalMesh::Vertex_index> handles;
    handles.reserve(mesh.points.size());
    for (const auto& p : mesh.points) handles.push_back(sm->add_vertex(CgalKernel::Point_3(p[0], p[1], p[2])));
    for (const auto& t : mesh.triangles) sm->add_face(handles[t[0]], handles[t[1]], handles[t[2]]);
    return sm;
}

auto cgalFaceNormals(CgalMesh& mesh) {
    return mesh.add_property_map<CgalMesh::Face_index, CgalKernel::Vector_3>("f:bench_normal", CGAL::NULL_VECTOR)
        .first;
}
auto cgalVertexNormals(CgalMesh& mesh) {
    return mesh.add_property_map<CgalMesh::Vertex_index, CgalKernel::Vector_3>("v:bench_normal", CGAL::NULL_VECTOR)
        .first;
}
auto cgalComponentMap(CgalMesh& mesh) {
    return mesh.add_property_map<CgalMesh::Face_index, std::size_t>("f:bench_component", 0).first;
}
#endif

// ---------------------------------------------------------------- inputs and built structures

struct Input {
    Shape shape = Shape::Grid;
    std::size_t size = 0;
    bench::SyntheticMesh full;
    // The first and second half of the triangles; they share the seam vertices.
    bench::SyntheticMesh lower, upper;
    std::vector<std::int32_t> halfIds;
};

// Holds the input of the benchmarks being run and the structures built from it,
// so that each is generated once per shape and size. Only one library's
// structures live at a time, to keep the 10 M runs within memory.
class Workbench {
public:
    const Input& input(Shape shape, std::size_t size) {
        if (!m_input || m_input->shape != shape || m_input->size != size) {
            releaseOurs();
            releasePeers();
            m_input.reset();
            auto in = std::make_unique<Input>();
            in->shape = shape;
            in->size = size;
            in->full = makeShape(shape, size);
            const std::size_t half = in->full.faceCount() / 2;
            in->lower = bench::extractTriangles(in->full, 0, half);
            in->upper = bench::extractTriangles(in->full, half, in->full.faceCount());
            in->halfIds = everyOtherFace(in->full.faceCount());
            m_input = std::move(in);
        }
        return *m_input;
    }

    PolyHedronI* ours(Shape shape, std::size_t size) {
        const Input& in = input(shape, size);
        releasePeers();
        if (!m_ours) m_ours = buildOurs(in.full);
        return m_ours.get();
    }
    PolyHedronI* oursUpper(Shape shape, std::size_t size) {
        const Input& in = input(shape, size);
        releasePeers();
        if (!m_oursUpper) m_oursUpper = buildOurs(in.upper);
        return m_oursUpper.get();
    }
    // The full mesh with every other face deleted.
    PolyHedronI* oursHalfDeleted(Shape shape, std::size_t size) {
        const Input& in = input(shape, size);
        if (!m_oursHalfDeleted) {
            PolyHedronI* source = ours(shape, size);
            if (!source) return nullptr;
            m_oursHalfDeleted = exactCopy(*source);
            if (m_oursHalfDeleted && m_oursHalfDeleted->deleteFaces(in.halfIds, false, nullptr, false) != 0)
                m_oursHalfDeleted.reset();
        }
        return m_oursHalfDeleted.get();
    }

#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
    OmMesh& openMesh(Shape shape, std::size_t size) {
        const Input& in = input(shape, size);
        releaseOurs();
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
        m_cgal.reset();
#endif
        if (!m_openMesh) m_openMesh = buildOpenMesh(in.full);
        return *m_openMesh;
    }
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
    CgalMesh& cgal(Shape shape, std::size_t size) {
        const Input& in = input(shape, size);
        releaseOurs();
#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
        m_openMesh.reset();
#endif
        if (!m_cgal) m_cgal = buildCgal(in.full);
        return *m_cgal;
    }
#endif

private:
    void releaseOurs() {
        m_ours.reset();
        m_oursUpper.reset();
        m_oursHalfDeleted.reset();
    }
    void releasePeers() {
#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
        m_openMesh.reset();
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
        m_cgal.reset();
#endif
    }

    std::unique_ptr<Input> m_input;
    std::unique_ptr<PolyHedronI> m_ours, m_oursUpper, m_oursHalfDeleted;
#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
    std::unique_ptr<OmMesh> m_openMesh;
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
    std::unique_ptr<CgalMesh> m_cgal;
#endif
};

Workbench& workbench() {
    static Workbench instance;
    return instance;
}

void setFaceCounters(benchmark::State& state, std::size_t faces) {
    state.counters["faces"] = static_cast<double>(faces);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(faces));
}

// Times build(input) and reports the resident growth of the first structure
// built as bytes per face.
template <class Build>
void runConstruction(benchmark::State& state, const bench::SyntheticMesh& mesh, Build build) {
    double bytes = 0.0;
    bool measured = false;
    const double before = settledResidentBytes();
    for (auto _ : state) {
        auto built = build(mesh);
        benchmark::DoNotOptimize(built.get());
        state.PauseTiming();
        if (!built) {
            state.SkipWithError("construction failed");
            break;
        }
        if (!measured) {
            bytes = settledResidentBytes() - before;
            measured = true;
        }
        built.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_face"] = bytes / static_cast<double>(mesh.faceCount());
    setFaceCounters(state, mesh.faceCount());
}

// ---------------------------------------------------------------- benchmarks: ours

void oursConstruct(benchmark::State& state, Shape shape, std::size_t size) {
    runConstruction(state, workbench().input(shape, size).full, buildOurs);
}

// The grid again, built face by face from its points by the aligned-grid factory.
void oursAlignedMesh(benchmark::State& state, Shape shape, std::size_t size) {
    const bench::SyntheticMesh& mesh = workbench().input(shape, size).full;
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(mesh.points.size()))));
    std::vector<Point3> points;
    points.reserve(mesh.points.size());
    for (const auto& p : mesh.points) points.emplace_back(p[0], p[1], p[2]);
    int faces = 0;
    for (auto _ : state) {
        std::unique_ptr<PolyHedronI> built(Facetta::PolyHedronFactory::createAlignedMesh(points, side, side, true));
        state.PauseTiming();
        if (!built) {
            state.SkipWithError("createAlignedMesh failed");
            break;
        }
        faces = built->getNumberOfFaces();
        built.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = faces;
}

void oursExactCopy(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    for (auto _ : state) {
        auto copy = exactCopy(*mesh);
        state.PauseTiming();
        if (!copy) {
            state.SkipWithError("copy failed");
            break;
        }
        copy.reset();
        state.ResumeTiming();
    }
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

// Dense copy of the full mesh (no deleted slot) or of the mesh with every other face deleted.
void oursDenseCopy(benchmark::State& state, Shape shape, std::size_t size, bool halfDeleted) {
    PolyHedronI* mesh = halfDeleted ? workbench().oursHalfDeleted(shape, size) : workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    Facetta::IdMap vertexMap;
    for (auto _ : state) {
        std::unique_ptr<PolyHedronI> copy(
            Facetta::PolyHedronFactory::createNonHomeomorphicPolyHedron(*mesh, &vertexMap, false));
        state.PauseTiming();
        if (!copy) {
            state.SkipWithError("dense copy failed");
            break;
        }
        copy.reset();
        state.ResumeTiming();
    }
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

void oursFaceNormals(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    // The output is sized once before timing, as the peers' normal maps are.
    std::vector<Point3> normals;
    mesh->getNormalOfFaces(normals);
    for (auto _ : state) {
        mesh->getNormalOfFaces(normals);
        benchmark::DoNotOptimize(normals.data());
    }
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

void oursVertexNormals(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    std::vector<Point3> normals;
    mesh->getNormalOfVertices(0, normals);
    for (auto _ : state) {
        mesh->getNormalOfVertices(0, normals);
        benchmark::DoNotOptimize(normals.data());
    }
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

// Thread count of the OpenMP loops inside the library, set through the
// runtime the library has loaded (this program does not link it itself).
// Returns the previous count, 0 when the runtime is not there.
int setLibraryThreads(int count) {
    using Get = int (*)();
    using Set = void (*)(int);
    auto get = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
    auto set = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (!get || !set) return 0;
    const int previous = get();
    set(count);
    return previous;
}

void oursShells(benchmark::State& state, Shape shape, std::size_t size);

// The same split into shells with the library's parallel loops on one thread.
void oursShellsSingleThread(benchmark::State& state, Shape shape, std::size_t size) {
    const int previous = setLibraryThreads(1);
    if (previous == 0) return state.SkipWithError("OpenMP runtime not found");
    oursShells(state, shape, size);
    setLibraryThreads(previous);
}

void oursShells(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    std::vector<Facetta::PolyShellI*> shells;
    std::size_t count = 0;
    for (auto _ : state) {
        const int status = mesh->getShells(shells);
        state.PauseTiming();
        count = shells.size();
        for (Facetta::PolyShellI* shell : shells) delete shell;
        shells.clear();
        if (status != 0) {
            state.SkipWithError("getShells failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(count);
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

// The split into shells right after an edit (a face reversed twice, outside
// the timing): what the first call pays for the table of faces across the
// edges, which later calls reuse.
void oursShellsAfterEdit(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    std::vector<Facetta::PolyShellI*> shells;
    for (auto _ : state) {
        state.PauseTiming();
        mesh->reverseFace(0);
        mesh->reverseFace(0);
        state.ResumeTiming();
        const int status = mesh->getShells(shells);
        state.PauseTiming();
        for (Facetta::PolyShellI* shell : shells) delete shell;
        shells.clear();
        if (status != 0) {
            state.SkipWithError("getShells failed");
            break;
        }
        state.ResumeTiming();
    }
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

// The faces connected to face 0: one flood over the whole component.
void oursConnectedFaces(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    std::vector<std::int32_t> faces;
    for (auto _ : state) {
        mesh->getConnectedFaces(0, faces);
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["connected"] = static_cast<double>(faces.size());
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

void oursBoundaryLoops(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    std::size_t count = 0;
    for (auto _ : state) {
        auto loops = mesh->getOutLoops();
        state.PauseTiming();
        count = loops.size();
        loops.clear();
        state.ResumeTiming();
    }
    state.counters["loops"] = static_cast<double>(count);
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

void oursEdgeCount(benchmark::State& state, Shape shape, std::size_t size) {
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    int edges = 0;
    for (auto _ : state) {
        edges = mesh->getNumberOfEdges();
        benchmark::DoNotOptimize(edges);
    }
    state.counters["edges"] = edges;
    setFaceCounters(state, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

// Appends the upper half to a fresh mesh of the lower half, welding the seam
// exactly (tolerance 0: a position map) or through the point tree (tolerance > 0).
void oursMergeWeld(benchmark::State& state, Shape shape, std::size_t size, double tolerance) {
    const Input& in = workbench().input(shape, size);
    PolyHedronI* upper = workbench().oursUpper(shape, size);
    if (!upper) return state.SkipWithError("construction failed");
    int vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = buildOurs(in.lower);
        if (!target) {
            state.SkipWithError("construction failed");
            break;
        }
        state.ResumeTiming();
        const int status = target->mergePolyHedron(upper, true, nullptr, tolerance);
        state.PauseTiming();
        vertices = target->getPointCloudI()->getNumberOfEffectivePoints();
        target.reset();
        if (status != 0) {
            state.SkipWithError("mergePolyHedron failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["vertices"] = vertices;
    setFaceCounters(state, in.upper.faceCount());
}

void oursDeleteHalf(benchmark::State& state, Shape shape, std::size_t size) {
    const Input& in = workbench().input(shape, size);
    PolyHedronI* mesh = workbench().ours(shape, size);
    if (!mesh) return state.SkipWithError("construction failed");
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = exactCopy(*mesh);
        if (!copy) {
            state.SkipWithError("copy failed");
            break;
        }
        state.ResumeTiming();
        const int status = copy->deleteFaces(in.halfIds, false, nullptr, false);
        state.PauseTiming();
        copy.reset();
        if (status != 0) {
            state.SkipWithError("deleteFaces failed");
            break;
        }
        state.ResumeTiming();
    }
    setFaceCounters(state, in.halfIds.size());
}

// ---------------------------------------------------------------- benchmarks: peers

#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
void openMeshConstruct(benchmark::State& state, Shape shape, std::size_t size) {
    runConstruction(state, workbench().input(shape, size).full, buildOpenMesh);
}

void openMeshFaceNormals(benchmark::State& state, Shape shape, std::size_t size) {
    OmMesh& mesh = workbench().openMesh(shape, size);
    mesh.request_face_normals();
    for (auto _ : state) mesh.update_face_normals();
    setFaceCounters(state, mesh.n_faces());
}

// Face normals first: the vertex normals sum them.
void openMeshVertexNormals(benchmark::State& state, Shape shape, std::size_t size) {
    OmMesh& mesh = workbench().openMesh(shape, size);
    mesh.request_face_normals();
    mesh.request_vertex_normals();
    for (auto _ : state) {
        mesh.update_face_normals();
        mesh.update_vertex_normals();
    }
    setFaceCounters(state, mesh.n_faces());
}

void openMeshComponentsBench(benchmark::State& state, Shape shape, std::size_t size) {
    OmMesh& mesh = workbench().openMesh(shape, size);
    std::vector<int> label;
    std::vector<OmMesh::FaceHandle> stack;
    int count = 0;
    for (auto _ : state) count = openMeshComponents(mesh, label, stack);
    state.counters["components"] = count;
    setFaceCounters(state, mesh.n_faces());
}
#endif

#if defined(TRIVANTA_BENCH_HAVE_CGAL)
void cgalConstruct(benchmark::State& state, Shape shape, std::size_t size) {
    runConstruction(state, workbench().input(shape, size).full, buildCgal);
}

void cgalFaceNormalsBench(benchmark::State& state, Shape shape, std::size_t size) {
    CgalMesh& mesh = workbench().cgal(shape, size);
    auto normals = cgalFaceNormals(mesh);
    for (auto _ : state) PMP::compute_face_normals(mesh, normals);
    setFaceCounters(state, mesh.number_of_faces());
}

void cgalVertexNormalsBench(benchmark::State& state, Shape shape, std::size_t size) {
    CgalMesh& mesh = workbench().cgal(shape, size);
    auto normals = cgalVertexNormals(mesh);
    for (auto _ : state) PMP::compute_vertex_normals(mesh, normals);
    setFaceCounters(state, mesh.number_of_faces());
}

void cgalComponentsBench(benchmark::State& state, Shape shape, std::size_t size) {
    CgalMesh& mesh = workbench().cgal(shape, size);
    auto components = cgalComponentMap(mesh);
    std::size_t count = 0;
    for (auto _ : state) count = PMP::connected_components(mesh, components);
    state.counters["components"] = static_cast<double>(count);
    setFaceCounters(state, mesh.number_of_faces());
}
#endif

// ---------------------------------------------------------------- agreement check

class Sanity {
public:
    void expect(bool ok, const std::string& what) {
        std::fprintf(stderr, "  %-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
        if (!ok) m_failed = true;
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

std::string describe(const char* what, long long ours, long long other) {
    return std::string(what) + ": " + std::to_string(ours) + " vs " + std::to_string(other);
}

void checkOne(Sanity& sanity, const char* name, const bench::SyntheticMesh& mesh) {
    std::fprintf(stderr, "%s: %zu triangles, %zu points\n", name, mesh.faceCount(), mesh.points.size());
    auto ours = buildOurs(mesh);
    sanity.expect(ours != nullptr, "ours builds");
    if (!ours) return;
    const auto faces = static_cast<long long>(mesh.faceCount());
    sanity.expect(ours->getNumberOfFaces() == faces, describe("ours faces vs input", ours->getNumberOfFaces(), faces));
    const int shells = oursShellCount(*ours);
    const int edges = ours->getNumberOfEdges();
    const int loops = static_cast<int>(ours->getOutLoops().size());
    std::vector<Point3> faceNormals, vertexNormals;
    ours->getNormalOfFaces(faceNormals);
    ours->getNormalOfVertices(0, vertexNormals);
    std::fprintf(stderr, "  ours: %d shells, %d edges, %d boundary loops\n", shells, edges, loops);

    auto exact = exactCopy(*ours);
    sanity.expect(exact && exact->isEqual(ours.get()), "exact copy equals the source");

    if (mesh.faceCount() >= 2) {
        const std::size_t half = mesh.faceCount() / 2;
        auto upper = buildOurs(bench::extractTriangles(mesh, half, mesh.faceCount()));
        for (double tolerance : {0.0, 1e-6}) {
            auto target = buildOurs(bench::extractTriangles(mesh, 0, half));
            const int status = target && upper ? target->mergePolyHedron(upper.get(), true, nullptr, tolerance) : -1;
            const int vertices = status == 0 ? target->getPointCloudI()->getNumberOfEffectivePoints() : -1;
            sanity.expect(status == 0 && target->getNumberOfFaces() == faces &&
                              vertices == static_cast<int>(mesh.points.size()),
                          "merge with weld (tolerance " + number(tolerance) + ") restores " +
                              describe("vertices", vertices, static_cast<long long>(mesh.points.size())));
        }
        auto halfDeleted = exactCopy(*ours);
        const auto ids = everyOtherFace(mesh.faceCount());
        const int status = halfDeleted ? halfDeleted->deleteFaces(ids, false, nullptr, false) : -1;
        const long long left = faces - static_cast<long long>(ids.size());
        sanity.expect(status == 0 && halfDeleted->getNumberOfFaces() == left,
                      describe("faces left after deleting every other face", status == 0 ? halfDeleted->getNumberOfFaces() : -1, left));
        if (status == 0) {
            Facetta::IdMap map;
            std::unique_ptr<PolyHedronI> dense(
                Facetta::PolyHedronFactory::createNonHomeomorphicPolyHedron(*halfDeleted, &map, false));
            std::vector<std::int32_t> used;
            halfDeleted->getNonIsolatedVertices(used);
            sanity.expect(dense && dense->getNumberOfFaces() == left && dense->getNumberOfFaceSlots() == left &&
                              !dense->hasDeletedFace() && !dense->hasIsolatedVertex() &&
                              map.size() == used.size(),
                          "dense copy of the half-deleted mesh is compact");
        }
    }

#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
    {
        auto om = buildOpenMesh(mesh);
        sanity.expect(static_cast<long long>(om->n_faces()) == faces, describe("OpenMesh faces", om->n_faces(), faces));
        std::vector<int> label;
        std::vector<OmMesh::FaceHandle> stack;
        sanity.expect(openMeshComponents(*om, label, stack) == shells,
                      describe("components ours vs OpenMesh", shells, openMeshComponents(*om, label, stack)));
        sanity.expect(static_cast<int>(om->n_edges()) == edges, describe("edges ours vs OpenMesh", edges, om->n_edges()));
        sanity.expect(openMeshBoundaryCycles(*om) == loops,
                      describe("boundary loops ours vs OpenMesh", loops, openMeshBoundaryCycles(*om)));
        om->request_face_normals();
        om->request_vertex_normals();
        om->update_face_normals();
        om->update_vertex_normals();
        double faceDeviation = 0.0, vertexDeviation = 0.0;
        for (const auto f : om->faces())
            for (int k = 0; k < 3; ++k)
                faceDeviation = std::max(faceDeviation, std::abs(om->normal(f)[k] - faceNormals[f.idx()][k]));
        for (const auto v : om->vertices())
            for (int k = 0; k < 3; ++k)
                vertexDeviation = std::max(vertexDeviation, std::abs(om->normal(v)[k] - vertexNormals[v.idx()][k]));
        sanity.expect(faceDeviation < 1e-9, "face normals ours vs OpenMesh, max deviation " + number(faceDeviation));
        sanity.expect(vertexDeviation < 1e-9,
                      "vertex normals ours vs OpenMesh, max deviation " + number(vertexDeviation));
    }
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
    {
        auto sm = buildCgal(mesh);
        sanity.expect(static_cast<long long>(sm->number_of_faces()) == faces,
                      describe("CGAL faces", sm->number_of_faces(), faces));
        auto components = cgalComponentMap(*sm);
        const auto count = static_cast<long long>(PMP::connected_components(*sm, components));
        sanity.expect(count == shells, describe("components ours vs CGAL", shells, count));
        sanity.expect(static_cast<int>(sm->number_of_edges()) == edges,
                      describe("edges ours vs CGAL", edges, sm->number_of_edges()));
        std::vector<CgalMesh::Halfedge_index> cycles;
        PMP::extract_boundary_cycles(*sm, std::back_inserter(cycles));
        sanity.expect(static_cast<int>(cycles.size()) == loops,
                      describe("boundary loops ours vs CGAL", loops, static_cast<long long>(cycles.size())));
        auto normals = cgalFaceNormals(*sm);
        PMP::compute_face_normals(*sm, normals);
        double deviation = 0.0;
        for (const auto f : sm->faces())
            for (int k = 0; k < 3; ++k)
                deviation = std::max(deviation, std::abs(normals[f][k] - faceNormals[f.idx()][k]));
        sanity.expect(deviation < 1e-9, "face normals ours vs CGAL, max deviation " + number(deviation));
    }
#endif
}

bool runSanity() {
    std::fprintf(stderr, "agreement check on 100 k triangle inputs\n");
    Sanity sanity;
    checkOne(sanity, "grid", makeShape(Shape::Grid, 100'000));
    checkOne(sanity, "sphere", makeShape(Shape::Sphere, 100'000));
    checkOne(sanity, "clustered spheres (many components)", bench::makeClustered(100'000));
    return !sanity.failed();
}

// ---------------------------------------------------------------- registration

using BenchFn = std::function<void(benchmark::State&)>;

void add(const std::string& operation, const char* library, Shape shape, std::size_t size, BenchFn fn) {
    const std::string name =
        operation + "/" + library + "/" + shapeName(shape) + "/" + std::to_string(size);
    auto* b = benchmark::RegisterBenchmark(name.c_str(), std::move(fn));
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    // The largest inputs take seconds per pass: one is enough.
    if (size >= 5'000'000) b->Iterations(1);
}

void registerAll(const std::vector<std::size_t>& sizes) {
    for (std::size_t size : sizes) {
        for (Shape shape : {Shape::Grid, Shape::Sphere}) {
            auto bind = [shape, size](auto fn) { return [fn, shape, size](benchmark::State& s) { fn(s, shape, size); }; };
            add("Construct", "ours", shape, size, bind(oursConstruct));
#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
            add("Construct", "openmesh", shape, size, bind(openMeshConstruct));
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
            add("Construct", "cgal", shape, size, bind(cgalConstruct));
#endif
            if (shape == Shape::Grid) add("AlignedMesh", "ours", shape, size, bind(oursAlignedMesh));
            add("ExactCopy", "ours", shape, size, bind(oursExactCopy));
            add("DenseCopy", "ours", shape, size,
                [shape, size](benchmark::State& s) { oursDenseCopy(s, shape, size, false); });
            add("DenseCopyHalfDeleted", "ours", shape, size,
                [shape, size](benchmark::State& s) { oursDenseCopy(s, shape, size, true); });
            add("FaceNormals", "ours", shape, size, bind(oursFaceNormals));
            add("VertexNormals", "ours", shape, size, bind(oursVertexNormals));
            add("Components", "ours", shape, size, bind(oursShells));
            add("ComponentsSingleThread", "ours", shape, size, bind(oursShellsSingleThread));
            add("ComponentsAfterEdit", "ours", shape, size, bind(oursShellsAfterEdit));
            add("ConnectedFaces", "ours", shape, size, bind(oursConnectedFaces));
            add("BoundaryLoops", "ours", shape, size, bind(oursBoundaryLoops));
            add("EdgeCount", "ours", shape, size, bind(oursEdgeCount));
            add("MergeWeldExact", "ours", shape, size,
                [shape, size](benchmark::State& s) { oursMergeWeld(s, shape, size, 0.0); });
            add("MergeWeldTolerance", "ours", shape, size,
                [shape, size](benchmark::State& s) { oursMergeWeld(s, shape, size, 1e-6); });
            add("DeleteHalf", "ours", shape, size, bind(oursDeleteHalf));
#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
            add("FaceNormals", "openmesh", shape, size, bind(openMeshFaceNormals));
            add("VertexNormals", "openmesh", shape, size, bind(openMeshVertexNormals));
            add("Components", "openmesh", shape, size, bind(openMeshComponentsBench));
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
            add("FaceNormals", "cgal", shape, size, bind(cgalFaceNormalsBench));
            add("VertexNormals", "cgal", shape, size, bind(cgalVertexNormalsBench));
            add("Components", "cgal", shape, size, bind(cgalComponentsBench));
#endif
        }
    }
}

// Takes --mesh_sizes=a,b,c and --skip_sanity out of the arguments.
std::vector<std::size_t> takeOptions(int& argc, char** argv, bool& skipSanity) {
    std::vector<std::size_t> sizes{100'000, 1'000'000, 10'000'000};
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--mesh_sizes=", 0) == 0) {
            sizes.clear();
            std::string list = arg.substr(13);
            for (std::size_t pos = 0; pos <= list.size();) {
                const std::size_t comma = std::min(list.find(',', pos), list.size());
                const std::string item = list.substr(pos, comma - pos);
                char* end = nullptr;
                const unsigned long long value = std::strtoull(item.c_str(), &end, 10);
                if (!item.empty() && end && *end == '\0' && value > 0 && value <= 100'000'000ULL) sizes.push_back(value);
                else std::fprintf(stderr, "ignoring mesh size '%s'\n", item.c_str());
                pos = comma + 1;
            }
        } else if (arg == "--skip_sanity") {
            skipSanity = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    bool skipSanity = false;
    const std::vector<std::size_t> sizes = takeOptions(argc, argv, skipSanity);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("hardware_threads", std::to_string(std::max(1u, std::thread::hardware_concurrency())));
#if defined(TRIVANTA_BENCH_HAVE_OPENMESH)
    benchmark::AddCustomContext("peer_openmesh", "TriMesh_ArrayKernelT, double points");
#endif
#if defined(TRIVANTA_BENCH_HAVE_CGAL)
    benchmark::AddCustomContext("peer_cgal", "Surface_mesh, Epick points");
#endif
    if (!skipSanity && !runSanity()) {
        std::fprintf(stderr, "agreement check failed\n");
        return 1;
    }
    registerAll(sizes);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
