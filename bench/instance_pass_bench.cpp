// One frame pass over the nine contexts of this build's tool mask, each passing the State
// through, against one copy of the State: the pass costs about two copies per context.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_settings.h"
#include "ofx/tool_table.h"

namespace vantrell::ofx {
namespace {

constexpr std::int32_t kToolMask = 0x139BF;

// The contexts as an instance holds them; no maker is installed, so each passes through.
const ToolContexts& pass_contexts() {
  static const ToolContexts contexts =
      in_order(make_contexts({.tool_mask = kToolMask, .default_on_mask = 256}, kInstanceOrder), kPassOrder);
  return contexts;
}

void run_pass(State& state) {
  const OFX::RenderArguments args{};
  fold_pass(pass_contexts(), state, [&](EffectContext& c, const State& s) { return c.update_state(s, args); });
}

void copy_state(const State& from, State& to) {
  to = from;
  benchmark::DoNotOptimize(to);
}

// Seconds per State copy, measured once.
double copy_seconds() {
  static const double seconds = [] {
    const State from;
    State to;
    constexpr int runs = 1000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) copy_state(from, to);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
  }();
  return seconds;
}

void BM_UpdatePass(benchmark::State& bench) {
  State state;
  const double copy = copy_seconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : bench) {
    run_pass(state);
    benchmark::DoNotOptimize(state);
  }
  const double per_pass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(bench.iterations());
  bench.counters["vs_copy"] = per_pass / copy;
}

void BM_StateCopy(benchmark::State& bench) {
  const State from;
  State to;
  for (auto _ : bench) copy_state(from, to);
}

BENCHMARK(BM_UpdatePass)->MinTime(bench_min_time(0.5));
BENCHMARK(BM_StateCopy)->MinTime(bench_min_time(0.5));

}  // namespace
}  // namespace vantrell::ofx
