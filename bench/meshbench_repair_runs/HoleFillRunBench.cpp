// The hole filler command's run body without a window: "exec" (copy of the
// current model, worker start) and "endProgress" (join, history append) of
// whole-hole filling with remeshing and fairing, on a sphere of 1 M or 5 M
// triangles with 100 holes, beside CGAL's triangulate_refine_and_fair_hole
// on the same holes. Listing and choosing the holes are not timed. The
// window and display are the test stand-ins that answer the page controls.

#include "BenchMain.h"
#include "FakeWindow.h"
#include "HoleFillRunPeers.h"
#include "RepairFixture.h"
#include "RepairRunShared.h"
#include "RepairRuns.h"

#include "commands/cmdoHoleFiller.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>

#include <cmath>
#include <map>
#include <string>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

constexpr int kHoles = 100;

// A sphere of about the given triangle count with kHoles holes of 3 x 3 cells.
const repairfixture::Mesh& sphereOf(int millions)
{
    static std::map<int, repairfixture::Mesh> cache;
    auto found = cache.find(millions);
    if (found == cache.end()) {
        const int side = static_cast<int>(std::sqrt(millions * 1.0e6 / 2.0));
        found = cache.emplace(millions, repairfixture::sphereWithHoles({0, 0, 0}, 10.0, side, side, kHoles, 3)).first;
    }
    return found->second;
}

int openEdges(const Facetta::PolyHedronI& mesh)
{
    std::vector<std::int32_t> faces;
    mesh.getAllIdOfFace(faces);
    int open = 0;
    for (const std::int32_t face : faces) {
        std::vector<std::int32_t> corners;
        mesh.getVerticesOfFace(face, corners, true);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            std::vector<std::int32_t> around;
            mesh.getAdjacentFacesOfEdge(corners[i], corners[(i + 1) % corners.size()], around);
            open += around.size() == 1 ? 1 : 0;
        }
    }
    return open;
}

void oursRow(benchmark::State& state, int millions)
{
    const repairfixture::Mesh& mesh = sphereOf(millions);
    int holes = 0;
    bool closed = false;
    bool success = false;
    for (auto _ : state) {
        fake::reset();
        meshbench::updateViewAndHistory(repairruns::modelOf(mesh), true, 1);
        fake::world().controls["radio2"] = "2";
        auto* command = dynamic_cast<cmdoHoleFiller*>(createCommandObject("HoleFiller"));
        command->Action("init", "", false);
        command->Action("updateParam", "selectAll", false);
        holes = static_cast<int>(command->getSelection().size());
        const double t0 = bench::wallSeconds();
        command->Action("exec", "", false);
        command->Action("endProgress", "", false); // joins the worker
        const double seconds = bench::wallSeconds() - t0;
        state.SetIterationTime(seconds);
        // The language files are not at hand here: success is the new state.
        success = meshbench::modelHistory().size() == 2 && meshbench::modelHistory().index == 1;
        closed = openEdges(*meshbench::currentModel()->GetPolyHedron()) == 0;
        command->release();
    }
    state.counters["holes"] = holes;
    state.counters["closed"] = closed ? 1 : 0;
    state.counters["success"] = success ? 1 : 0;
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

void cgalRow(benchmark::State& state, int millions)
{
    const repairfixture::Mesh& mesh = sphereOf(millions);
    repairruns::PeerFill report;
    for (auto _ : state) {
        report = repairruns::cgalFillAll(mesh);
        state.SetIterationTime(report.seconds);
    }
    state.counters["holes"] = report.holes;
    state.counters["closed"] = report.closed ? 1 : 0;
    state.counters["success"] = report.filled == report.holes ? 1 : 0;
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

REPAIR_RUNS_REGISTER(
    [](bool) { repairruns::addSizedRows("holefiller_run", oursRow, cgalRow, repairruns::haveCgal()); });

} // namespace
