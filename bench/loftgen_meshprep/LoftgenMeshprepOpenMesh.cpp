#include "LoftgenMeshprepPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_OPENMESH
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#endif

namespace loftgenbench {

WeldResult weldOpenMesh(const std::filesystem::path& stl) {
    WeldResult r;
#ifdef TRIVANTA_BENCH_HAVE_OPENMESH
    OpenMesh::TriMesh_ArrayKernelT<> mesh;
    const double t0 = bench::processSeconds();
    // the STL reader merges equal corners and builds the half-edge topology
    const bool ok = OpenMesh::IO::read_mesh(mesh, stl.string());
    r.seconds = bench::processSeconds() - t0;
    r.vertices = ok ? mesh.n_vertices() : 0;
#else
    (void)stl;
#endif
    return r;
}

} // namespace loftgenbench
