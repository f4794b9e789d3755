// Promise chains: the time per step, as a ratio (`vs_direct`) to calling the same
// std::function directly in the same run. Each chain is run at two lengths, so a cost that
// grows with the chain shows as a higher ratio on the longer one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "bench/bench_settings.h"
#include "promise/promise.h"
#include "promise/settled.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest of a few runs of `calls` direct calls, per call.
template <class Result>
double seconds_per_direct_call(const std::function<Result(int)>& step, int calls) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      Result result = step(i);
      benchmark::DoNotOptimize(result);
    }
    best = std::min(best, seconds_since(start) / calls);
  }
  return best;
}

// Attaches state.range(0) copies of `step` to a settled chain (each runs as it is attached)
// and checks that the last one's result is the chain's length.
template <class Result>
void measure_chain(benchmark::State& state, const std::function<Result(int)>& step) {
  const int steps = static_cast<int>(state.range(0));
  const double direct = seconds_per_direct_call(step, steps);
  double chained = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    promise::Promise chain = promise::resolve(0);
    for (int i = 0; i < steps; ++i) chain.then(step);
    const double seconds = seconds_since(start);
    state.SetIterationTime(seconds);
    chained += seconds;
    int last = -1;
    chain.then([&last](int v) { last = v; });
    if (last != steps) state.SkipWithError("the chain lost a step");
  }
  const double per_step = chained / static_cast<double>(state.iterations() * steps);
  state.SetItemsProcessed(state.iterations() * steps);
  state.counters["vs_direct"] = per_step / direct;
}

const std::function<int(int)> kNextValue = [](int v) { return v + 1; };
const std::function<promise::Promise(int)> kNextPromise = [](int v) {
  return promise::resolve(v + 1);
};

void BM_SettledChainSteps(benchmark::State& state) { measure_chain(state, kNextValue); }
void BM_MergedPromiseSteps(benchmark::State& state) { measure_chain(state, kNextPromise); }

BENCHMARK(BM_SettledChainSteps)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(vantrell::bench_min_time(0.5));
BENCHMARK(BM_MergedPromiseSteps)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(vantrell::bench_min_time(0.5));

}  // namespace
