#include "LoftgenMeshprepPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_ADMESH
#include <admesh/stl.h>
#endif

#include <vector>

namespace loftgenbench {

WeldResult weldAdmesh(const std::filesystem::path& stl) {
    WeldResult r;
#ifdef TRIVANTA_BENCH_HAVE_ADMESH
    const std::string s = stl.string();
    std::vector<char> name(s.begin(), s.end());
    name.push_back('\0');
    stl_file file{};
    const double t0 = bench::processSeconds();
    stl_open(&file, name.data());
    stl_check_facets_exact(&file);
    stl_generate_shared_vertices(&file);
    r.seconds = bench::processSeconds() - t0;
    r.vertices = static_cast<std::size_t>(file.stats.shared_vertices);
    stl_close(&file);
#else
    (void)stl;
#endif
    return r;
}

} // namespace loftgenbench
