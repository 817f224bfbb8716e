// Space-deformation solvers (thin-plate, cubic, polyharmonic, multiquadric)
// against scipy's RBFInterpolator on the same constraints: solve plus
// evaluation at 100 k points. The scipy side runs bench/flexora_scipy.py in a
// child /usr/bin/python3 on a binary file this program writes, so both sides
// read identical inputs; its displacements are checked against ours to 1e-8 of
// the target range (counter rel_err, agree = 1 when within).
//
// Threads: both sides use Numerix::usableThreadCount() (run under
// `taskset -c 0` for one thread). Ours: the library's own fill workers plus
// as many evaluation threads here; scipy: OPENBLAS_NUM_THREADS and
// OMP_NUM_THREADS set to the same count before python starts.
//
// Flags: --with_10k adds rows of 10 k constraints (about 0.8 GB per system,
// minutes each); --flexora_keep=DIR keeps the scipy inputs and outputs there.

#include "BenchMain.h"

#include <flexora/ConstraintStorage.h>
#include <flexora/MultiQuadricRBF.h>
#include <flexora/PHSDeformer.h>
#include <flexora/RBFDeformer.h>
#include <flexora/THSDeformer.h>
#include <flexora/TPSDeformer.h>

#include <numerix/UsableThreads.h>
#include <platform/ChildProcess.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using P3 = Numerix::PointT<double, 3>;
using Flexora::ConstraintStorageI;
using Flexora::VolumeFunctionI;
namespace fs = std::filesystem;

constexpr int kEvalPoints = 100000;
constexpr double kEpsilon = 3.0; // multiquadric shape parameter
const fs::path kPython = "/usr/bin/python3";

std::string g_keepFolder;

int threadCount() { return static_cast<int>(std::max(1u, Numerix::usableThreadCount())); }

P3 smoothTarget(const P3& p)
{
    return P3(p[0] + 0.3 * std::sin(2 * p[1]), p[1] + 0.2 * p[0] * p[2], p[2] - 0.25 * std::cos(p[0] + p[1]));
}

struct Inputs {
    std::vector<P3> sources, targets, points;
    double targetRange = 0;
    fs::path file; // sources, displacements, points as float64
};

// Sources jittered inside distinct cells of a grid over [-1, 1]^3 (no two
// closer than 0.4 cell), evaluation points uniform in [-1.1, 1.1]^3.
const Inputs& inputs(int n)
{
    static std::map<int, Inputs> cache;
    auto [it, fresh] = cache.try_emplace(n);
    Inputs& in = it->second;
    if (!fresh) return in;
    std::mt19937 rng(20261217u + static_cast<unsigned>(n));
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(n))));
    std::vector<int> cells(static_cast<std::size_t>(side) * side * side);
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), rng);
    const double h = 2.0 / side;
    std::uniform_real_distribution<double> jitter(0.2, 0.8), u(-1.1, 1.1);
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (int i = 0; i < n; ++i) {
        const int c = cells[i];
        const P3 p(-1 + (c % side + jitter(rng)) * h, -1 + ((c / side) % side + jitter(rng)) * h,
                   -1 + (c / (side * side) + jitter(rng)) * h);
        const P3 t = smoothTarget(p);
        in.sources.push_back(p);
        in.targets.push_back(t);
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, t[k]);
            hi = std::max(hi, t[k]);
        }
    }
    in.targetRange = hi - lo;
    for (int i = 0; i < kEvalPoints; ++i) in.points.emplace_back(u(rng), u(rng), u(rng));
    return in;
}

std::unique_ptr<ConstraintStorageI> g0Storage(const Inputs& in)
{
    auto storage = Flexora::ConstraintStorage::createUnique();
    for (std::size_t i = 0; i < in.sources.size(); ++i) storage->addG0Constraint(in.sources[i], in.targets[i], nullptr);
    return storage;
}

// Displacements f(x) - x at the points on the given number of threads; false
// when the function refused a point.
bool evaluate(const VolumeFunctionI& f, const std::vector<P3>& points, int threads, std::vector<P3>& out)
{
    out.assign(points.size(), P3());
    std::atomic<bool> ok{true};
    auto work = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            P3 v;
            if (!f.evalPoint(points[i], v)) ok = false;
            out[i] = v - points[i];
        }
    };
    const std::size_t chunk = (points.size() + threads - 1) / threads;
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work, std::min(points.size(), t * chunk), std::min(points.size(), (t + 1) * chunk));
    work(0, std::min(points.size(), chunk));
    for (auto& w : workers) w.join();
    return ok;
}

// One of our solvers with the scipy kernel and polynomial degree of the same
// interpolant; terms counts the polynomial unknowns.
struct Kind {
    std::string name, scipyKernel;
    int scipyDegree;
    int terms;
    std::function<int(ConstraintStorageI&, std::unique_ptr<VolumeFunctionI>&)> solve;
};

const Flexora::RBFI& multiquadric()
{
    static const std::unique_ptr<Flexora::RBFI> kernel(Flexora::MultiQuadricRBF::create(kEpsilon));
    return *kernel;
}

std::vector<Kind> kinds()
{
    return {
        {"tps", "thin_plate_spline", 1, 4,
         [](ConstraintStorageI& s, std::unique_ptr<VolumeFunctionI>& f) {
             std::unique_ptr<Flexora::TPSDeformerI> d(Flexora::TPSDeformer::create());
             d->setMode(2);
             d->setPolynomialEnabled(1);
             return d->solve(s, std::vector<double>(s.getNumberOfConstraints(), 0.0), f);
         }},
        {"ths_g0", "cubic", 2, 10,
         [](ConstraintStorageI& s, std::unique_ptr<VolumeFunctionI>& f) {
             auto d = Flexora::THSDeformer::create();
             d->setMode(1);
             d->setPolynomialEnabled(true);
             return d->solve(s, f, nullptr);
         }},
        {"phs3_g0", "cubic", 1, 4,
         [](ConstraintStorageI& s, std::unique_ptr<VolumeFunctionI>& f) {
             Flexora::PHSDeformer d;
             d.setKernelOrder(3);
             d.setPolynomialDegree(1);
             return d.solve(s, f, nullptr, false);
         }},
        {"mq_g0", "multiquadric", -1, 0,
         [](ConstraintStorageI& s, std::unique_ptr<VolumeFunctionI>& f) {
             std::unique_ptr<Flexora::RBFDeformerI> d(Flexora::RBFDeformer::create(&multiquadric()));
             d->setMode(1);
             VolumeFunctionI* out = nullptr;
             const int status = d->solve(0, &s, &out, false);
             f.reset(out);
             return status;
         }},
    };
}

struct OurResult {
    double seconds = 0;
    std::vector<P3> displacements;
};
std::map<std::string, OurResult> g_ours;

std::string sizeTag(int n) { return n >= 1000 ? std::to_string(n / 1000) + "k" : std::to_string(n); }

void oursRow(benchmark::State& st, const Kind& kind, int n, const std::string& key)
{
    const Inputs& in = inputs(n);
    const int threads = threadCount();
    auto storage = g0Storage(in);
    for (auto _ : st) {
        std::unique_ptr<VolumeFunctionI> f;
        const double t0 = bench::rowSeconds(threads);
        const int status = kind.solve(*storage, f);
        const double t1 = bench::rowSeconds(threads);
        if (status != 0 || !f) {
            st.SkipWithError(("solve status " + std::to_string(status)).c_str());
            return;
        }
        OurResult r;
        if (!evaluate(*f, in.points, threads, r.displacements)) {
            st.SkipWithError("evaluation refused a point");
            return;
        }
        const double t2 = bench::rowSeconds(threads);
        r.seconds = t2 - t0;
        st.SetIterationTime(r.seconds);
        st.counters["solve_ms"] = 1e3 * (t1 - t0);
        st.counters["eval_ms"] = 1e3 * (t2 - t1);
        g_ours[key] = std::move(r);
    }
    const double unknowns = n + kind.terms;
    st.counters["threads"] = threads;
    st.counters["matrix_MB"] = unknowns * unknowns * 8 / 1e6;
}

// Writes the inputs once per size into the scratch folder.
fs::path inputFile(int n, const fs::path& folder)
{
    const Inputs& in = inputs(n);
    const fs::path file = folder / ("in" + std::to_string(n) + ".bin");
    if (fs::exists(file)) return file;
    std::vector<double> values;
    for (const P3& p : in.sources) values.insert(values.end(), {p[0], p[1], p[2]});
    for (std::size_t i = 0; i < in.sources.size(); ++i) {
        const P3 d = in.targets[i] - in.sources[i];
        values.insert(values.end(), {d[0], d[1], d[2]});
    }
    for (const P3& p : in.points) values.insert(values.end(), {p[0], p[1], p[2]});
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 8));
    return file;
}

fs::path scratchFolder()
{
    static const fs::path folder = [] {
        fs::path f = g_keepFolder.empty()
                         ? fs::temp_directory_path() / ("flexora-bench-" + std::to_string(::getpid()))
                         : fs::path(g_keepFolder);
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void scipyRow(benchmark::State& st, const Kind& kind, int n, const std::string& key)
{
    if (!fs::exists(kPython)) {
        st.SkipWithError("no /usr/bin/python3");
        return;
    }
    const Inputs& in = inputs(n);
    const int threads = threadCount();
    const fs::path folder = scratchFolder();
    const fs::path input = inputFile(n, folder);
    const fs::path output = folder / (kind.name + sizeTag(n) + ".out.bin");
    const fs::path timings = folder / (kind.name + sizeTag(n) + ".t.txt");
    // The child inherits the environment: BLAS threads pinned to ours.
    setenv("OPENBLAS_NUM_THREADS", std::to_string(threads).c_str(), 1);
    setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    for (auto _ : st) {
        Platform::ChildProcess child;
        Platform::ChildProcess::Options options;
        options.hidden = true;
        int exitCode = -1;
        const int started = child.start(kPython,
                                        {FLEXORA_BENCH_SCRIPT, input.string(), output.string(), timings.string(),
                                         std::to_string(n), std::to_string(in.points.size()), kind.scipyKernel,
                                         std::to_string(kind.scipyDegree), std::to_string(kEpsilon)},
                                        options);
        if (started != Platform::ChildProcess::Ok || child.wait(exitCode) != Platform::ChildProcess::Ok) {
            st.SkipWithError(("python3 did not run: " + child.errorText()).c_str());
            return;
        }
        if (exitCode != 0) {
            const std::string why =
                exitCode == 77 ? "scipy is not installed" : "scipy script failed with status " + std::to_string(exitCode);
            st.SkipWithError(why.c_str());
            return;
        }
        double solveWall = 0, evalWall = 0, solveCpu = 0, evalCpu = 0;
        std::ifstream t(timings);
        t >> solveWall >> evalWall >> solveCpu >> evalCpu;
        std::vector<double> values(in.points.size() * 3);
        std::ifstream out(output, std::ios::binary);
        out.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * 8));
        if (!t || !out) {
            st.SkipWithError("unreadable scipy output");
            return;
        }
        // Same clock as our rows: process CPU time on one thread, wall time on more.
        const double solve = threads == 1 ? solveCpu : solveWall, eval = threads == 1 ? evalCpu : evalWall;
        st.SetIterationTime(solve + eval);
        st.counters["solve_ms"] = 1e3 * solve;
        st.counters["eval_ms"] = 1e3 * eval;
        const auto ours = g_ours.find(key);
        if (ours != g_ours.end()) {
            double worst = 0;
            for (std::size_t i = 0; i < in.points.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(ours->second.displacements[i][k] - values[3 * i + k]));
            const double rel = worst / in.targetRange;
            st.counters["rel_err"] = rel;
            st.counters["agree"] = rel <= 1e-8 ? 1 : 0;
            st.counters["ours_over_scipy"] = ours->second.seconds / (solve + eval);
        }
    }
    st.counters["threads"] = threads;
}

// Cubic solve with tangent constraints (no scipy counterpart): the first
// fifth of the constraints carry the tangent plane of the target map.
void thsG1Row(benchmark::State& st, int n)
{
    const Inputs& in = inputs(n);
    const int threads = threadCount();
    const int tangents = n / 5;
    auto storage = Flexora::ConstraintStorage::createUnique();
    for (int i = tangents; i < n; ++i) storage->addG0Constraint(in.sources[i], in.targets[i], nullptr);
    const double h = 1e-6;
    for (int i = 0; i < tangents; ++i) {
        Flexora::G1SourceInfoS s;
        s.point = in.sources[i];
        s.uVector = P3(1, 0, 0);
        s.vVector = P3(0, 1, 0);
        const P3 du = (smoothTarget(s.point + s.uVector * h) - smoothTarget(s.point - s.uVector * h)) * (0.5 / h);
        const P3 dv = (smoothTarget(s.point + s.vVector * h) - smoothTarget(s.point - s.vVector * h)) * (0.5 / h);
        Flexora::G1TargetInfoS t;
        t.point = in.targets[i];
        t.normal = P3(du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]);
        t.normal.normalize();
        storage->addG1Constraint(s, t, nullptr);
    }
    for (auto _ : st) {
        auto d = Flexora::THSDeformer::create();
        d->setMode(1);
        d->setPolynomialEnabled(true);
        std::unique_ptr<VolumeFunctionI> f;
        const double t0 = bench::rowSeconds(threads);
        const int status = d->solve(*storage, f, nullptr);
        const double t1 = bench::rowSeconds(threads);
        std::vector<P3> displacements;
        if (status != 0 || !f || !evaluate(*f, in.points, threads, displacements)) {
            st.SkipWithError(("solve status " + std::to_string(status)).c_str());
            return;
        }
        const double t2 = bench::rowSeconds(threads);
        st.SetIterationTime(t2 - t0);
        st.counters["solve_ms"] = 1e3 * (t1 - t0);
        st.counters["eval_ms"] = 1e3 * (t2 - t1);
    }
    const double unknowns = 3.0 * n + 2.0 * tangents + 10;
    st.counters["threads"] = threads;
    st.counters["matrix_MB"] = unknowns * unknowns * 8 / 1e6;
}

void registerAll(bool with10k)
{
    std::vector<int> sizes{1000};
    if (with10k) sizes.push_back(10000);
    const std::string threads = "/t" + std::to_string(threadCount());
    for (int n : sizes) {
        for (const Kind& kind : kinds()) {
            const std::string key = kind.name + "/" + sizeTag(n) + threads;
            bench::addRow("flexora/" + kind.name + "/ours/" + sizeTag(n) + threads,
                          [kind, n, key](benchmark::State& st) { oursRow(st, kind, n, key); });
            bench::addRow("flexora/" + kind.name + "/scipy/" + sizeTag(n) + threads,
                          [kind, n, key](benchmark::State& st) { scipyRow(st, kind, n, key); });
        }
        bench::addRow("flexora/ths_g1/ours/" + sizeTag(n) + threads, [n](benchmark::State& st) { thsG1Row(st, n); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool with10k = false;
    const int status = bench::runBenchmarkMain(
        argc, argv, [&](bool) { registerAll(with10k); },
        [&](const char* arg) {
            const std::string a(arg);
            if (a == "--with_10k") return with10k = true;
            if (a.rfind("--flexora_keep=", 0) == 0) {
                g_keepFolder = a.substr(15);
                return true;
            }
            return false;
        });
    if (g_keepFolder.empty()) {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("flexora-bench-" + std::to_string(::getpid())), ec);
    }
    return status;
}
