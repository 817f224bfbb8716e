// Frame times of the display plug-in against a minimal VTK render of the same
// mesh, both in this process on the same X display (llvmpipe under xvfb-run):
//  - FirstFrame: from handing the model over to the first complete frame
//    (the display's progressive frame finished, then glFinish; for VTK the
//    first Render with its buffer uploads, then the same wait);
//  - Rotate: one 5-degree turn about the vertical view axis and a complete
//    redraw, glFinish, per iteration;
//  - RotatePlain (display only): the rotation with the display's frame
//    shortcuts switched off, for the effect of each change beside VTK;
//  - RotateFirstPass (display only): the same turn, drawing only the first
//    pass a drag shows on screen before the idle steps complete the frame
//    (the lead sample points of a model above 1.5 M faces; below that the
//    background alone, see "covered").
// Each benchmark reports its own measured wall time (manual time); after the
// table the ratios display / VTK are printed.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/display/bin/display_frame_bench
//
// Meshes: latitude/longitude spheres of 1 M and 10 M triangles, generated in
// code (a closed surface: half of it faces away whatever the turn).
#include "GlyphviewScene.h"
#include "SyntheticMesh.h"
#include "VtkScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using displaybench::GlyphviewScene;
using displaybench::VtkScene;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kTurnDegrees = 5.0;

struct MeshCase {
    std::size_t triangles;
    int firstFrameIterations;
    int rotationIterations;

    std::string label() const
    {
        const std::string size = triangles % 1000000 == 0 ? std::to_string(triangles / 1000000) + "M"
                                                          : std::to_string(triangles);
        return "sphere_" + size;
    }
};

// The two renderers and the one mesh both currently hold; a new case frees
// the previous one on both sides first, so that 10 M triangles fit beside
// the other programs of the machine.
struct Stage {
    std::unique_ptr<GlyphviewScene> ours;
    std::unique_ptr<VtkScene> vtk;
    std::string meshLabel;
    bench::SyntheticMesh mesh;
    bool oursShown = false;
    bool vtkShown = false;

    static Stage& instance()
    {
        static Stage stage;
        return stage;
    }

    void use(const MeshCase& c)
    {
        if (meshLabel == c.label())
            return;
        ours->releaseParts();
        ours->clearMesh();
        vtk->clearMesh();
        oursShown = vtkShown = false;
        mesh = bench::makeSphere(c.triangles);
        ours->setMesh(mesh);
        vtk->setMesh(mesh);
        meshLabel = c.label();
    }
};

void setCounters(benchmark::State& state)
{
    state.counters["triangles"] = static_cast<double>(Stage::instance().mesh.faceCount());
}

void oursFirstFrame(benchmark::State& state, MeshCase c)
{
    Stage& stage = Stage::instance();
    stage.use(c);
    double firstImage = 0;
    double firstImageSum = 0;
    for (auto _ : state) {
        stage.ours->releaseParts();
        state.SetIterationTime(stage.ours->showModel(&firstImage));
        firstImageSum += firstImage;
    }
    stage.oursShown = true;
    setCounters(state);
    state.counters["covered"] = stage.ours->coveredFraction();
    state.counters["first_image_ms"] =
        benchmark::Counter(firstImageSum * 1e3 / static_cast<double>(state.iterations()));
}

void vtkFirstFrame(benchmark::State& state, MeshCase c)
{
    Stage& stage = Stage::instance();
    stage.use(c);
    for (auto _ : state) {
        stage.vtk->releaseActor();
        state.SetIterationTime(stage.vtk->showModel());
    }
    stage.vtkShown = true;
    setCounters(state);
    state.counters["covered"] = stage.vtk->coveredFraction();
}

void oursRotate(benchmark::State& state, MeshCase c)
{
    Stage& stage = Stage::instance();
    stage.use(c);
    if (!stage.oursShown) {
        stage.ours->releaseParts();
        stage.ours->showModel(nullptr);
        stage.oursShown = true;
    }
    long idleSteps = 0;
    for (auto _ : state) {
        int steps = 0;
        state.SetIterationTime(stage.ours->rotateAndDraw(kTurnDegrees, &steps));
        idleSteps += steps;
    }
    setCounters(state);
    state.counters["covered"] = stage.ours->coveredFraction();
    state.counters["idle_steps"] =
        benchmark::Counter(static_cast<double>(idleSteps) / static_cast<double>(state.iterations()));
}

// The same rotation drawn the plain way (see GlyphviewScene::setPlainFrames).
void oursRotatePlain(benchmark::State& state, MeshCase c)
{
    Stage& stage = Stage::instance();
    stage.use(c);
    if (!stage.oursShown) {
        stage.ours->releaseParts();
        stage.ours->showModel(nullptr);
        stage.oursShown = true;
    }
    stage.ours->setPlainFrames(true);
    for (auto _ : state)
        state.SetIterationTime(stage.ours->rotateAndDraw(kTurnDegrees, nullptr));
    stage.ours->setPlainFrames(false);
    setCounters(state);
    state.counters["covered"] = stage.ours->coveredFraction();
}

void oursRotateFirstPass(benchmark::State& state, MeshCase c)
{
    Stage& stage = Stage::instance();
    stage.use(c);
    if (!stage.oursShown) {
        stage.ours->releaseParts();
        stage.ours->showModel(nullptr);
        stage.oursShown = true;
    }
    for (auto _ : state)
        state.SetIterationTime(stage.ours->rotateFirstPass(kTurnDegrees));
    setCounters(state);
    // How much of the model a drag shows.
    state.counters["covered"] = stage.ours->coveredFraction();
}

void vtkRotate(benchmark::State& state, MeshCase c)
{
    Stage& stage = Stage::instance();
    stage.use(c);
    if (!stage.vtkShown) {
        stage.vtk->releaseActor();
        stage.vtk->showModel();
        stage.vtkShown = true;
    }
    for (auto _ : state)
        state.SetIterationTime(stage.vtk->rotateAndDraw(kTurnDegrees));
    setCounters(state);
    state.counters["covered"] = stage.vtk->coveredFraction();
}

void registerCase(const MeshCase& c)
{
    std::string mesh = "/";
    mesh += c.label();
    auto add = [&](const std::string& name, void (*function)(benchmark::State&, MeshCase), int iterations) {
        benchmark::RegisterBenchmark(name.c_str(), function, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    };
    add("FirstFrame/glyphview" + mesh, &oursFirstFrame, c.firstFrameIterations);
    add("FirstFrame/vtk" + mesh, &vtkFirstFrame, c.firstFrameIterations);
    add("Rotate/glyphview" + mesh, &oursRotate, c.rotationIterations);
    add("RotateFirstPass/glyphview" + mesh, &oursRotateFirstPass, c.rotationIterations);
    add("RotatePlain/glyphview" + mesh, &oursRotatePlain, c.rotationIterations);
    add("Rotate/vtk" + mesh, &vtkRotate, c.rotationIterations);
}

// The console table, keeping the mean wall time (ms) of every benchmark for
// the ratios printed after it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            auto& [sum, count] = means_[run.run_name.function_name];
            sum += ms;
            ++count;
        }
    }

    // "<kind>/<renderer>/<mesh>" -> mean ms; negative when it did not run.
    double mean(const std::string& name) const
    {
        const auto found = means_.find(name);
        return found == means_.end() ? -1.0 : found->second.first / found->second.second;
    }

    void printRatios(const std::vector<MeshCase>& cases) const
    {
        std::printf("\nRatios display / VTK (mean wall time per frame; below 1: the display is faster)\n");
        std::printf("%-16s %-34s %12s %12s %8s\n", "mesh", "measure", "display ms", "VTK ms", "ratio");
        struct Row {
            const char* measure;
            const char* ours;
            const char* theirs;
        };
        const Row rows[] = {
            {"first complete frame", "FirstFrame/glyphview/", "FirstFrame/vtk/"},
            {"rotation, complete frame", "Rotate/glyphview/", "Rotate/vtk/"},
            {"rotation, first pass vs complete", "RotateFirstPass/glyphview/", "Rotate/vtk/"},
            {"rotation, plain frame drawing", "RotatePlain/glyphview/", "Rotate/vtk/"},
        };
        for (const MeshCase& c : cases)
            for (const Row& row : rows) {
                const double ours = mean(row.ours + c.label());
                const double theirs = mean(row.theirs + c.label());
                if (ours < 0 || theirs <= 0)
                    continue;
                std::printf("%-16s %-34s %12.1f %12.1f %8.2f\n", c.label().c_str(), row.measure, ours, theirs,
                            ours / theirs);
            }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::pair<double, int>> means_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Stage& stage = Stage::instance();
    stage.ours = std::make_unique<GlyphviewScene>();
    if (!stage.ours->open(0, 0, kWidth, kHeight)) {
        std::fprintf(stderr, "display_frame_bench: %s\n", stage.ours->error().c_str());
        return 2;
    }
    // Side by side on the screen, so that neither window covers the other.
    stage.vtk = std::make_unique<VtkScene>(kWidth + 20, 0, kWidth, kHeight);
    benchmark::AddCustomContext("display renderer", stage.ours->renderer());
    benchmark::AddCustomContext("VTK renderer", stage.vtk->renderer());
    benchmark::AddCustomContext("window", std::to_string(kWidth) + "x" + std::to_string(kHeight));

    // 10 M triangles under llvmpipe: few iterations.
    const std::vector<MeshCase> cases = {
        {1000000, 5, 30},
        {10000000, 2, 8},
    };
    for (const MeshCase& c : cases)
        registerCase(c);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(cases);

    stage.vtk.reset();
    stage.ours.reset();
    benchmark::Shutdown();
    return 0;
}
