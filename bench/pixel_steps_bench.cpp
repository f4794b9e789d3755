// The per-pixel steps of the looks on a UHD frame (pixel format 0, half storage) against a
// plain copy of the same frame (`vs_copy`): film compression, source boost (the developer at
// its defaults, as every tool has it, and at strengths that run every curve), the vignette,
// film expand, white balance, the print saturation, the clipping colours and the stream
// transform of the default input space both ways.
// Film compression and the working developer also run against a loop of the same shared
// maths on every core (`ratio`).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "framework/shaders/shared/film_compression.h"
#include "framework/shaders/shared/input.h"
#include "kernels/clipping_colors.h"
#include "kernels/color_head.h"
#include "kernels/film_compression.h"
#include "kernels/film_expand.h"
#include "kernels/input.h"
#include "kernels/stream_transform.h"
#include "kernels/vignette.h"

namespace vantrell {
namespace {

constexpr bench::Storage kHalf = bench::Storage::Half;

State film_compression_on() {
  State state;
  state.film_compression.enabled = true;
  return state;
}

// The developer on at its defaults (contrast and boost 0) or with every curve working.
State developer(bool working) {
  State state;
  state.input.enabled = state.input.developer.enabled = true;
  if (working) {
    state.input.camera.exposure.compensation = 0.5f;
    state.input.developer.contrast.value = 40.0f;
    state.input.developer.color_contrast.value = 60.0f;
    state.input.developer.color_boost.value = 30.0f;
  }
  return state;
}

// The frame's pixels as floats, for the host loops.
const std::vector<vntr_float4>& host_pixels() {
  static const std::vector<vntr_float4> pixels = [] {
    std::vector<vntr_float4> p(bench::kWidth * bench::kHeight);
    bench::frame().source->read(p.data(), 0);
    return p;
  }();
  return pixels;
}

// `pixel(c)` over the frame on every core.
template <class Pixel>
void host_loop(std::vector<vntr_float4>& out, const Pixel& pixel) {
  const std::vector<vntr_float4>& in = host_pixels();
  bench::parallel_strips(in.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = pixel(in[i]);
  });
  benchmark::ClobberMemory();
}

template <class K>
void BM_Step(benchmark::State& state, const State& settings) {
  const bench::Frame& frame = bench::frame(kHalf);
  K kernel(testing::queue(), settings, frame.source, frame.destination, true);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
}

void BM_FilmCompression(benchmark::State& state) { BM_Step<FilmCompression>(state, film_compression_on()); }

void BM_SourceBoostDefaults(benchmark::State& state) { BM_Step<SourceBoost>(state, developer(false)); }

void BM_SourceBoostWorking(benchmark::State& state) { BM_Step<SourceBoost>(state, developer(true)); }

void BM_Vignette(benchmark::State& state) {
  State settings;
  settings.vignette_options.enabled = true;
  BM_Step<VignetteKernel>(state, settings);
}

void BM_FilmExpand(benchmark::State& state) { BM_Step<FilmExpandKernel>(state, State{}); }

void BM_WhiteBalance(benchmark::State& state) {
  State settings;
  settings.input.wb.temperature.value = 30.0f;
  settings.input.wb.tint.value = -10.0f;
  BM_Step<WBKernel>(state, settings);
}

void BM_FilmSaturation(benchmark::State& state) { BM_Step<FilmSaturationKernel>(state, State{}); }

void BM_ClippingColors(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  const states::ClippingColors defaults;
  ClippingColorsKernel kernel(testing::queue(), {defaults.low, defaults.high}, frame.source, frame.destination, true);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
}

void BM_StreamTransform(benchmark::State& state, std::int32_t direction) {
  const bench::Frame& frame = bench::frame(kHalf);
  StreamTransform kernel(testing::queue(), frame.source, frame.destination, get_default_state().input.space, direction,
                         1.0f, true);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
}

void BM_FilmCompressionVsHostLoop(benchmark::State& state) {
  const State settings = film_compression_on();
  const bench::Frame& frame = bench::frame(kHalf);
  FilmCompression kernel(testing::queue(), settings, frame.source, frame.destination, true);
  const VNTR_FilmCompressionFrame f = FilmCompression::frame(FilmCompression::args(settings.film_compression));
  std::vector<vntr_float4> out(host_pixels().size());
  bench::measure_ratio(
      state, "film compression step", "C++ loop of its maths on all cores", [&] { kernel.process(); },
      [&] { host_loop(out, [&](vntr_float4 c) { return vntr_film_compression_pixel(c, f); }); });
}

void BM_SourceBoostWorkingVsHostLoop(benchmark::State& state) {
  const State settings = developer(true);
  const bench::Frame& frame = bench::frame(kHalf);
  SourceBoost kernel(testing::queue(), settings, frame.source, frame.destination, true);
  const VNTR_SourceBoostFrame f = SourceBoost::frame(SourceBoost::args(settings));
  std::vector<vntr_float4> out(host_pixels().size());
  bench::measure_ratio(
      state, "working developer step", "C++ loop of its maths on all cores", [&] { kernel.process(); },
      [&] { host_loop(out, [&](vntr_float4 c) { return vntr_source_boost_pixel(c, f); }); });
}

BENCHMARK(bench::BM_CopyHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmCompression)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SourceBoostDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SourceBoostWorking)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Vignette)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmExpand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmSaturation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClippingColors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamTransform, inverse, VNTR_Inverse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamTransform, forward, VNTR_Forward)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmCompressionVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));
BENCHMARK(BM_SourceBoostWorkingVsHostLoop)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));

}  // namespace
}  // namespace vantrell
