// The polygon cleaner's check run body without a window: "exec" "c" (the
// holes, non-manifold and self-intersection orders over the current model,
// defects drawn and counted) and "endProgress" (join), on a holed sphere of
// 1 M or 5 M triangles with two open boxes sharing a corner and two boxes
// pushed into one another, beside CGAL's border cycles, non-manifold
// vertices and self-intersections on the same mesh. The window and display
// are the test stand-ins that answer the page.

#include "BenchMain.h"
#include "CleanerCheckRunPeers.h"
#include "FakeWindow.h"
#include "RepairFixture.h"
#include "RepairRunShared.h"
#include "RepairRuns.h"

#include "commands/cmdoPolyCleaner.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

constexpr int kHoles = 20;

// A box without its top (z at hi) or bottom face: its corners there are on
// a border, where a second box can share one.
repairfixture::Mesh openBox(const std::array<double, 3>& lo, const std::array<double, 3>& hi, bool top)
{
    repairfixture::Mesh mesh = repairfixture::box(lo, hi);
    const double z = top ? hi[2] : lo[2];
    std::vector<std::array<int, 3>> kept;
    for (const auto& t : mesh.triangles) {
        bool onSide = true;
        for (int i : t)
            onSide = onSide && mesh.points[static_cast<std::size_t>(i)][2] == z;
        if (!onSide)
            kept.push_back(t);
    }
    mesh.triangles = kept;
    return mesh;
}

// Equal points become one, as a file reader welds them.
void weld(repairfixture::Mesh& mesh)
{
    std::map<std::array<double, 3>, int> index;
    std::vector<int> remap(mesh.points.size());
    std::vector<std::array<double, 3>> points;
    for (std::size_t i = 0; i < mesh.points.size(); ++i) {
        const auto found = index.emplace(mesh.points[i], static_cast<int>(points.size()));
        if (found.second)
            points.push_back(mesh.points[i]);
        remap[i] = found.first->second;
    }
    for (auto& t : mesh.triangles)
        for (int& i : t)
            i = remap[static_cast<std::size_t>(i)];
    mesh.points = std::move(points);
}

const repairfixture::Mesh& brokenOf(int millions)
{
    static std::map<int, repairfixture::Mesh> cache;
    auto found = cache.find(millions);
    if (found == cache.end()) {
        const int side = static_cast<int>(std::sqrt(millions * 1.0e6 / 2.0));
        repairfixture::Mesh mesh = repairfixture::sphereWithHoles({0, 0, 0}, 10.0, side, side, kHoles, 3);
        // Two open boxes sharing one corner of their open sides: one pinched
        // vertex (and two more holes).
        repairfixture::append(mesh, openBox({20, 0, 0}, {21, 1, 1}, true));
        repairfixture::append(mesh, openBox({21, 1, 1}, {22, 2, 2}, false));
        // A box pushed into another.
        repairfixture::append(mesh, repairfixture::box({30, 0, 0}, {31, 1, 1}));
        repairfixture::append(mesh, repairfixture::box({30.5, 0.25, 0.25}, {31.5, 0.75, 0.75}));
        weld(mesh);
        found = cache.emplace(millions, std::move(mesh)).first;
    }
    return found->second;
}

void oursRow(benchmark::State& state, int millions)
{
    const repairfixture::Mesh& mesh = brokenOf(millions);
    int holes = 0;
    int nonManifold = 0;
    int crossings = 0;
    bool unchanged = false;
    for (auto _ : state) {
        fake::reset();
        meshbench::updateViewAndHistory(repairruns::modelOf(mesh), true, 1);
        fake::world().controls["fn:getCleanOrder"] =
            "PolyHoleOrder:0:false:-1:false,PolyNonManifoldOrder,PolySelfIntersectionOrder:false:0.0001:false";
        fake::world().controls["maxNum_tempFig"] = "1000";
        fake::world().controls["cln_tabnum"] = "1";
        auto* command = dynamic_cast<cmdoPolyCleaner*>(createCommandObject("PolyCleaner"));
        command->Action("updateParam", "changeTab,1", false);
        const double t0 = bench::wallSeconds();
        command->Action("exec", "c", false);
        command->Action("endProgress", "", false); // joins the worker
        state.SetIterationTime(bench::wallSeconds() - t0);
        holes = std::atoi(fake::world().controls["pb5"].c_str());
        nonManifold = std::atoi(fake::world().controls["pb4"].c_str());
        crossings = std::atoi(fake::world().controls["pb9"].c_str());
        unchanged = meshbench::modelHistory().size() == 1;
        command->release();
    }
    state.counters["holes"] = holes;
    state.counters["non_manifold"] = nonManifold;
    state.counters["crossings"] = crossings;
    state.counters["history_unchanged"] = unchanged ? 1 : 0;
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

void cgalRow(benchmark::State& state, int millions)
{
    const repairfixture::Mesh& mesh = brokenOf(millions);
    repairruns::PeerCheck report;
    for (auto _ : state) {
        report = repairruns::cgalCheck(mesh);
        state.SetIterationTime(report.seconds);
    }
    state.counters["holes"] = report.borderCycles;
    state.counters["non_manifold"] = report.nonManifoldVertices;
    state.counters["crossings"] = report.intersectingPairs;
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

REPAIR_RUNS_REGISTER(
    [](bool) { repairruns::addSizedRows("cleaner_check_run", oursRow, cgalRow, repairruns::haveCgalCheck()); });

} // namespace
