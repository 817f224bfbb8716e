// Shell tessellation: a closed torus of 1,000 bicubic B-spline patches made
// one mesh by our shell operation and by Open CASCADE's incremental mesher
// (one thread each, equal linear deflection, the angular one loose). Rows
// report time, triangles and the deviation measured alike at triangle
// centroids and edge midpoints; ours also whether the mesh is closed.

#include "ArbexTessellationBenchPeers.h"
#include "ArbexTorusOurs.h"

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>

#include "BenchMain.h"
#include "ShellFixtures.h"
#include "TessellationMeshChecks.h"

#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplTessellatorI.h>
#include <ioxen/CDAOTemporaryManagerFactory.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

using arbexbench::buildOurs;
using arbexbench::OurTorus;

void registerRows(double deflection) {
    const std::string tag = "/d=" + std::to_string(deflection).substr(0, 5);
    bench::addRow("tessellate/ours" + tag, [deflection](benchmark::State& st) {
        const arbexbench::TorusSpec spec;
        OurTorus torus = buildOurs(spec);
        if (!torus.shell) {
            st.SkipWithError("torus could not be built");
            return;
        }
        auto tessellator = Arbex::TplTessellatorI::create();
        tessellator->setFaceTolerance(deflection);
        tessellator->setEdgeTolerance(deflection);
        tessellator->setPointTolerance(deflection * 0.1);
        std::vector<Numerix::PointT<double, 3>> points;
        std::vector<Numerix::PointT<double, 2>> uv;
        std::vector<Numerix::PolygonT<int, 3>> triangles;
        std::vector<int> faceIds;
        int status = 0;
        for (auto _ : st) {
            const double t0 = bench::processSeconds();
            status = tessellator->execute(*torus.shell, points, uv, triangles, nullptr, &faceIds, nullptr, nullptr,
                                          false);
            st.SetIterationTime(bench::processSeconds() - t0);
        }
        st.counters["status"] = status;
        st.counters["triangles"] = static_cast<double>(triangles.size());
        st.counters["closed"] = ArbexTest::isClosedMesh(points, triangles) ? 1 : 0;
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
        std::vector<std::array<double, 3>> p3;
        for (const auto& p : points) p3.push_back({p[0], p[1], p[2]});
        std::vector<std::array<int, 3>> t3;
        std::vector<int> patches;
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            t3.push_back({triangles[i][0], triangles[i][1], triangles[i][2]});
            const auto it = torus.patchOfFace.find(faceIds[i]);
            patches.push_back(it == torus.patchOfFace.end() ? -1 : it->second);
        }
        st.counters["deviation"] = arbexbench::OcctTorus(spec).deviation(p3, t3, patches);
#endif
    });
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    bench::addRow("tessellate/occt" + tag, [deflection](benchmark::State& st) {
        arbexbench::OcctTorus torus{arbexbench::TorusSpec{}};
        std::size_t count = 0;
        for (auto _ : st) {
            const double t0 = bench::processSeconds();
            count = torus.mesh(deflection);
            st.SetIterationTime(bench::processSeconds() - t0);
        }
        const arbexbench::MeshStats stats = torus.measure();
        st.counters["triangles"] = static_cast<double>(count);
        st.counters["deviation"] = stats.deviation;
    });
#endif
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool) {
        for (double d : {0.01, 0.001}) registerRows(d);
    });
}
