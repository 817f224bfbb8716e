// Mesh preparation of the engine beside independent peers: the weld and
// topology build from a triangle list, and quadric simplification to one
// triangle count.
#include "BenchMain.h"
#include "LoftgenMeshprepPeers.h"
#include "SimplifyBenchPeers.h"
#include "SyntheticMesh.h"

#include "meshprep/MeshBuild.h"
#include "meshprep/MeshData.h"
#include "meshprep/PrepDriver.h"
#include "meshprep/Simplify.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The triangle list the engine reads: corners rounded to float, as a binary STL stores them.
std::vector<double> triangleList(const bench::SyntheticMesh& m) {
    std::vector<double> t;
    t.reserve(9 * m.triangles.size());
    for (const auto& tri : m.triangles) {
        for (std::int32_t v : tri) {
            for (double c : m.points[v]) {
                t.push_back(static_cast<double>(static_cast<float>(c)));
            }
        }
    }
    return t;
}

struct WeldInput {
    std::vector<double> list;
    std::filesystem::path stl;
    std::string bytes;
};

std::shared_ptr<WeldInput> weldInput(std::size_t triangles) {
    auto in = std::make_shared<WeldInput>();
    const bench::SyntheticMesh mesh = bench::makeSphere(triangles);
    in->list = triangleList(mesh);
    in->stl = std::filesystem::temp_directory_path() / ("loftgen_weld_" + std::to_string(triangles) + ".stl");
    bench::writeBinaryStl(mesh, in->stl);
    std::ifstream f(in->stl, std::ios::binary);
    in->bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return in;
}

void weldRows(const std::string& tag, std::size_t triangles) {
    auto in = std::make_shared<std::shared_ptr<WeldInput>>();
    auto input = [in, triangles]() -> WeldInput& {
        if (!*in) {
            *in = weldInput(triangles);
        }
        return **in;
    };
    bench::addRow("weld/ours" + tag, [input](benchmark::State& st) {
        for (auto _ : st) {
            WeldInput& w = input();
            std::vector<double> list = w.list;
            MeshData m;
            const double t0 = bench::processSeconds();
            const int status = mesh3GenMeshData(static_cast<std::int32_t>(list.size() / 9), list.data(), &m);
            st.SetIterationTime(bench::processSeconds() - t0);
            std::int32_t live = 0;
            for (std::int32_t v = 0; v < m.numvx; ++v) {
                live += m.vxlist[v].flag != 0;
            }
            st.counters["vertices"] = live;
            if (status != 0) {
                st.SkipWithError("mesh build failed");
            }
            mesh3FreMeshData(&m);
        }
    });
    auto peer = [input](benchmark::State& st, loftgenbench::WeldResult (*run)(WeldInput&)) {
        for (auto _ : st) {
            const loftgenbench::WeldResult r = run(input());
            if (r.seconds < 0) {
                st.SkipWithError("peer not compiled in");
                st.SetIterationTime(0);
                continue;
            }
            st.SetIterationTime(r.seconds);
            st.counters["vertices"] = static_cast<double>(r.vertices);
        }
    };
    bench::addRow("weld/admesh" + tag, [peer](benchmark::State& st) {
        peer(st, [](WeldInput& w) { return loftgenbench::weldAdmesh(w.stl); });
    });
    bench::addRow("weld/assimp" + tag, [peer](benchmark::State& st) {
        peer(st, [](WeldInput& w) { return loftgenbench::weldAssimp(w.bytes); });
    });
    bench::addRow("weld/openmesh" + tag, [peer](benchmark::State& st) {
        peer(st, [](WeldInput& w) { return loftgenbench::weldOpenMesh(w.stl); });
    });
}

void simplifyRows(const std::string& tag, std::size_t triangles) {
    auto mesh = std::make_shared<bench::SyntheticMesh>();
    auto input = [mesh, triangles]() -> const bench::SyntheticMesh& {
        if (mesh->triangles.empty()) {
            *mesh = bench::makeSphere(triangles);
        }
        return *mesh;
    };
    bench::addRow("simplify/ours" + tag, [input](benchmark::State& st) {
        for (auto _ : st) {
            const bench::SyntheticMesh& in = input();
            std::vector<double> list = triangleList(in);
            MeshData m;
            mesh3GenMeshData(static_cast<std::int32_t>(list.size() / 9), list.data(), &m);
            std::vector<float> form(6 * static_cast<std::size_t>(m.numvx));
            mesh3GenInitForm(m, form.data());
            std::vector<std::uint8_t> flags(m.numed, 0);
            std::vector<std::int32_t> map(m.numlp);
            MeshData out;
            // the edges that remain, as a fraction: half the triangles
            const double t0 = bench::processSeconds();
            const int status = mesh3SimpleMeshData(m, flags.data(), form.data(), 0, 1.0, 1, 0.5, 1.0, &out, map.data());
            st.SetIterationTime(bench::processSeconds() - t0);
            st.counters["triangles"] = out.numlp - 1;
            if (status != 0) {
                st.SkipWithError("simplification failed");
            }
            mesh3FreMeshData(&out);
            mesh3FreMeshData(&m);
        }
    });
    auto peer = [input, triangles](benchmark::State& st,
                                   double (*run)(const bench::SyntheticMesh&, std::size_t, bench::SyntheticMesh&)) {
        for (auto _ : st) {
            bench::SyntheticMesh out;
            const double s = run(input(), triangles / 2, out);
            if (s < 0) {
                st.SkipWithError("peer not compiled in");
                st.SetIterationTime(0);
                continue;
            }
            st.SetIterationTime(s);
            st.counters["triangles"] = static_cast<double>(out.triangles.size());
        }
    };
    bench::addRow("simplify/meshopt" + tag, [peer](benchmark::State& st) { peer(st, simplifybench::runMeshopt); });
    bench::addRow("simplify/openmesh" + tag, [peer](benchmark::State& st) { peer(st, simplifybench::runOpenMesh); });
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool with10m) {
        weldRows("/1M", 1000000);
        if (with10m) {
            weldRows("/10M", 10000000);
        }
        simplifyRows("/200k", 200000);
    });
}
