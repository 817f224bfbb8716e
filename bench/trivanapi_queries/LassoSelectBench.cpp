// Lasso selection of the area selection tool on height fields of 1 M and 5 M
// triangles: a first query that builds the face tree, then repeated queries
// on the built tree, beside a oneTBB brute-force projection of every face.
// Every row checks that its face set equals the brute force's.
#include "LassoSelectPeers.h"

#include "BenchMain.h"
#include "BenchMeshes.h"

#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

using Point3 = Numerix::PointT<double, 3>;

struct Scene {
    bench::SyntheticMesh data;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    lassobench::Lasso lasso;
    std::vector<Point3> region;
    std::vector<std::int32_t> expected;
};

// A concave lasso over about a third of the field, seen slightly slanted.
Scene& scene(std::size_t triangles)
{
    static std::map<std::size_t, std::unique_ptr<Scene>> scenes;
    auto& slot = scenes[triangles];
    if (slot)
        return *slot;
    slot = std::make_unique<Scene>();
    Scene& s = *slot;
    s.data = bench::makeNamedMesh("field", triangles);
    s.mesh = bench::makePolyHedron(s.data);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const auto& p : s.data.points)
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], p[static_cast<std::size_t>(i)]);
            hi[i] = std::max(hi[i], p[static_cast<std::size_t>(i)]);
        }
    Point3 axis(0.07, -0.05, 1.0);
    axis.normalize();
    Point3 u = Point3(1, 0, 0) - axis * axis[0];
    u.normalize();
    const Point3 v = axis.cross(u);
    s.lasso.axis = {axis[0], axis[1], axis[2]};
    s.lasso.u = {u[0], u[1], u[2]};
    s.lasso.v = {v[0], v[1], v[2]};
    const double shape[][2] = {{0.13, 0.21}, {0.81, 0.17}, {0.47, 0.43}, {0.86, 0.79}, {0.31, 0.88}, {0.22, 0.51}};
    const Point3 origin(0, 0, 10);
    for (const auto& c : shape) {
        const Point3 p(lo[0] + c[0] * (hi[0] - lo[0]), lo[1] + c[1] * (hi[1] - lo[1]), 0.0);
        // The point's place on the view plane, and its (u, v) coordinates.
        const Point3 q = p - axis * (p - origin).dot(axis);
        s.region.push_back(q);
        s.lasso.polygon.push_back({q.dot(u), q.dot(v)});
    }
    s.expected = lassobench::bruteForceLasso(s.data.points, s.data.triangles, s.lasso);
    return s;
}

void check(benchmark::State& state, const Scene& s, std::vector<std::int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    state.counters["faces"] = static_cast<double>(ids.size());
    if (ids != s.expected)
        state.SkipWithError("face set differs from the brute force");
}

std::unique_ptr<TrivanApi::TvAreaSelectI> makeTool(Scene& s)
{
    std::unique_ptr<TrivanApi::TvAreaSelectI> tool(TrivanApi::TvInputToolFactory::createAreaSelecet());
    tool->setPolyHedron(s.mesh.get());
    const Point3 axis(s.lasso.axis[0], s.lasso.axis[1], s.lasso.axis[2]);
    tool->setParallelRegion(s.region, axis, Point3(0, 0, 10), axis, nullptr);
    return tool;
}

void registerAll(bool with10m)
{
    std::vector<std::size_t> sizes{1000000, 5000000};
    if (with10m)
        sizes.push_back(10000000);
    for (std::size_t n : sizes) {
        const std::string tag = "/" + std::to_string(n / 1000000) + "M";
        bench::addRow("lasso/ours_with_tree_build" + tag, [n](benchmark::State& state) {
            Scene& s = scene(n);
            for (auto _ : state) {
                std::vector<std::int32_t> ids;
                const double t0 = bench::wallSeconds();
                auto tool = makeTool(s);
                const int status = tool->getSelection(ids, nullptr);
                state.SetIterationTime(bench::wallSeconds() - t0);
                if (status != 0)
                    state.SkipWithError("selection failed");
                check(state, s, ids);
            }
        });
        bench::addRow("lasso/ours_repeated" + tag, [n](benchmark::State& state) {
            Scene& s = scene(n);
            auto tool = makeTool(s);
            std::vector<std::int32_t> ids;
            tool->getSelection(ids, nullptr); // builds the tree
            for (auto _ : state) {
                const double t0 = bench::wallSeconds();
                const int status = tool->getSelection(ids, nullptr);
                state.SetIterationTime(bench::wallSeconds() - t0);
                if (status != 0)
                    state.SkipWithError("selection failed");
                check(state, s, ids);
            }
        });
        bench::addRow("lasso/tbb_brute_force" + tag, [n](benchmark::State& state) {
            Scene& s = scene(n);
            for (auto _ : state) {
                const double t0 = bench::wallSeconds();
                auto ids = lassobench::bruteForceLasso(s.data.points, s.data.triangles, s.lasso);
                state.SetIterationTime(bench::wallSeconds() - t0);
                check(state, s, ids);
            }
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarkMain(argc, argv, registerAll);
}
