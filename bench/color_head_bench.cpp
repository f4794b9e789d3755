// The colour head on a UHD frame (pixel format 0, half storage) with its filters and every tone
// zone on: against a copy (`vs_copy`), and against the same maths (shared/color_head.h) in a
// loop on every core (`ratio`).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "framework/shaders/shared/color_head.h"
#include "kernels/color_head.h"

namespace vantrell {
namespace {

constexpr bench::Storage kHalf = bench::Storage::Half;

// Filters, toning and the lightness kept in full.
State toned_head() {
  State effect;
  auto& print = effect.print_options;
  print.color_head.yellow.value = 20.0f;
  print.color_head.magenta.value = -10.0f;
  print.color_head.cyan.value = 5.0f;
  print.toning.enabled = true;
  print.toning.shadows.value = 30.0f;
  print.toning.midtones.value = -20.0f;
  print.toning.highlights.value = 40.0f;
  return effect;
}

void BM_ColorHead(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  ColorHeadKernel kernel(testing::queue(), toned_head(), frame.source, frame.destination, true);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
}

void BM_ColorHeadVsHostLoop(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  const State effect = toned_head();
  ColorHeadKernel kernel(testing::queue(), effect, frame.source, frame.destination, true);
  const VNTR_ColorHeadParameters head = ColorHeadKernel::args(effect.print_options).head;
  std::vector<vntr_float4> pixels(bench::kWidth * bench::kHeight);
  bench::frame().source->read(pixels.data(), 0);
  std::vector<vntr_float4> out(pixels.size());
  bench::measure_ratio(
      state, "colour head step", "C++ loop of its maths on all cores", [&] { kernel.process(); },
      [&] {
        bench::parallel_strips(pixels.size(), [&](std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) out[i] = vntr_color_head_pixel(pixels[i], 1.0f, head);
        });
        benchmark::ClobberMemory();
      });
}

BENCHMARK(bench::BM_CopyHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorHead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorHeadVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(5));

}  // namespace
}  // namespace vantrell
