// Cost of producing the synthetic inputs themselves, so that other benchmarks
// can tell generation time apart from the work they measure.
#include <benchmark/benchmark.h>

#include "SyntheticMesh.h"

namespace {

void BM_SyntheticGrid(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bench::makeGridWithFaces(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyntheticGrid)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SyntheticSphere(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bench::makeSphere(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyntheticSphere)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
