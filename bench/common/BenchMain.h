#pragma once
// Row registration and main() shared by the benchmark programs built on
// Google Benchmark.

#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// A row run once per repetition on its own clock (SetIterationTime), with the
// minimum over repetitions among its statistics.
inline void addRow(const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& st) { fn(st); })
        ->Iterations(1)
        ->UseManualTime()
        ->ComputeStatistics("min", minimum)
        ->Unit(benchmark::kMillisecond);
}

// One side of a kind of row ("ours" or a peer), run on the given thread count.
using Side = std::pair<std::string, std::function<void(benchmark::State&, int)>>;

// A kind's rows "<kind>/<side><tag>" on one thread, then "<kind>/<side><tag>/mt"
// on every hardware thread (left out on a single-thread machine).
inline void addThreadRows(const std::string& kind, const std::string& tag, const std::vector<Side>& sides) {
    const int allThreads = hardwareThreads();
    for (int threads : {1, allThreads}) {
        if (threads == allThreads && allThreads == 1) break;
        const std::string suffix = threads == 1 ? "" : "/mt";
        for (const auto& [side, fn] : sides)
            addRow(kind + "/" + side + tag + suffix, [fn, threads](benchmark::State& st) { fn(st, threads); });
    }
}

// main() of a benchmark program: takes --with_10m (rows of 10 M triangles
// too) and the flags takeFlag accepts off the command line, registers the
// rows and runs those the rest of the command line selects.
inline int runBenchmarkMain(int argc, char** argv, const std::function<void(bool with10m)>& registerAll,
                            const std::function<bool(const char* arg)>& takeFlag = nullptr) {
    bool with10m = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with_10m") == 0) with10m = true;
        else if (!(i > 0 && takeFlag && takeFlag(argv[i]))) args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    registerAll(with10m);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
