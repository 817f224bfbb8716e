#include "LoftgenMeshprepPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace loftgenbench {

WeldResult weldAssimp(const std::string& bytes) {
    WeldResult r;
#ifdef TRIVANTA_BENCH_HAVE_ASSIMP
    Assimp::Importer importer;
    const double t0 = bench::processSeconds();
    const aiScene* scene =
        importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_JoinIdenticalVertices, "stl");
    r.seconds = bench::processSeconds() - t0;
    if (scene != nullptr && scene->mNumMeshes > 0) {
        r.vertices = scene->mMeshes[0]->mNumVertices;
    }
#else
    (void)bytes;
#endif
    return r;
}

} // namespace loftgenbench
