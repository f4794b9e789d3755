// The output blend, the two views and gate weave on a UHD frame, each against a copy of the
// same frame (`vs_copy`).
#include <benchmark/benchmark.h>

#include "bench/vs_copy.h"
#include "kernels/clipping_colors.h"
#include "kernels/false_colors.h"
#include "kernels/gate_weave.h"
#include "kernels/output_blend.h"
#include "state/output.h"

namespace vantrell {
namespace {

using bench::frame;

// Legend on: both legends fitted to the frame and three passes, as a new kernel of the Post
// chain does per frame; legend off: the mapping alone.
void BM_FalseColors(benchmark::State& state, bool legend) {
  bench::measure_vs_copy(state, [legend] {
    FalseColorsKernel(testing::queue(), legend, frame().source, frame().destination, true)
        .process();
  });
}

void BM_ClippingColors(benchmark::State& state) {
  const states::ClippingColors levels;
  bench::measure_vs_copy(state, [&] {
    ClippingColorsKernel(testing::queue(), {levels.low, levels.high}, frame().source,
                         frame().destination, true)
        .process();
  });
}

void BM_OutputBlend(benchmark::State& state) {
  State effect;
  effect.output.opacity.value = 50.0f;
  bench::measure_vs_copy(state, [&] {
    OutputBlendKernel(testing::queue(), effect, frame().source, frame().destination,
                      frame().destination, true)
        .process();
  });
}

// In place, as the Post chain runs it: copy, weave, copy back.
void BM_GateWeave(benchmark::State& state) {
  State effect;
  effect.gate_weave.scale = 0.99f;
  effect.gate_weave.translate_x = 0.002f;
  effect.gate_weave.translate_y = -0.001f;
  effect.gate_weave.angle = 0.001f;
  bench::measure_vs_copy(state, [&] {
    GateWeaveKernel(testing::queue(), effect, frame().destination, frame().destination, true)
        .process();
  });
}

BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FalseColors, legend_on, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FalseColors, legend_off, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClippingColors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OutputBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GateWeave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
