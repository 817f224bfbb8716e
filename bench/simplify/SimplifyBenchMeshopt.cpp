#include "SimplifyBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_MESHOPT
#include <meshoptimizer.h>
#endif

#include <vector>

namespace simplifybench {

double runMeshopt(const bench::SyntheticMesh& in, std::size_t targetTriangles, bench::SyntheticMesh& out) {
#ifdef TRIVANTA_BENCH_HAVE_MESHOPT
    std::vector<float> positions;
    positions.reserve(in.points.size() * 3);
    for (const auto& p : in.points)
        for (double c : p) positions.push_back(static_cast<float>(c));
    std::vector<unsigned int> indices;
    indices.reserve(in.triangles.size() * 3);
    for (const auto& t : in.triangles)
        for (std::int32_t v : t) indices.push_back(static_cast<unsigned int>(v));
    std::vector<unsigned int> result(indices.size());
    float error = 0.0f;
    const double t0 = bench::processSeconds();
    // No error bound: the triangle count alone decides.
    const std::size_t count = meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(),
                                               in.points.size(), sizeof(float) * 3, targetTriangles * 3, 1.0f, 0,
                                               &error);
    const double seconds = bench::processSeconds() - t0;
    out.points = in.points;
    out.triangles.clear();
    for (std::size_t i = 0; i + 2 < count; i += 3)
        out.triangles.push_back({static_cast<std::int32_t>(result[i]), static_cast<std::int32_t>(result[i + 1]),
                                 static_cast<std::int32_t>(result[i + 2])});
    return seconds;
#else
    (void)in;
    (void)targetTriangles;
    (void)out;
    return -1.0;
#endif
}

} // namespace simplifybench
