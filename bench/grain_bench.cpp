// The grain steps on a UHD frame, each against a copy (`vs_copy`); the
// generator also against loops of the same noise maths on every core (`ratio`).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/grain_lanes.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "gpu/backend.h"
#include "gpu/kernels/film_grain_generator.h"
#include "kernels/grain.h"

namespace vantrell {
namespace {

using bench::frame;

// The grain texture of the default canvas at UHD (5511x3100), in half floats when `half`.
Texture grain_texture(bool half) {
  const State effect;
  const QueueHandle queue = testing::queue();
  const auto plan =
      FilmGrainKernel::plan(effect.grain_options, effect.grain_options.canvas_size, bench::kWidth,
                            bench::kHeight, nullptr, backend().max_texture_size(queue, kTexture2D));
  return TextureHolder::Make(queue, make_texture_desc_2d(plan.grain_width, plan.grain_height,
                                                         kPixelFloat, half, kMemWorkTexture));
}

bench::Storage storage(bool half) { return half ? bench::Storage::Half : bench::Storage::Full; }

// The generator on the grain texture, then the resampler.
void BM_FilmGrain(benchmark::State& state) {
  const State effect;
  const QueueHandle queue = testing::queue();
  const Texture grain = grain_texture(false);
  const auto options = grain::generator_options(effect.grain_options);
  bench::measure_vs_copy(state, [&] {
    FilmGrainGenerator(queue, options, frame().source, grain, true).process();
    impl::FilmGrainKernelImpl(queue, effect, false, frame().destination, grain, {}, true).process();
  });
  state.counters["grain_width"] = static_cast<double>(grain->get_width());
}

// The resampler alone over a generated grain texture: the box averages and the overlay.
// Argument 1 stores the frame and the grain in half floats.
void BM_FilmGrainResampler(benchmark::State& state) {
  const bool half = state.range(0) != 0;
  const State effect;
  const QueueHandle queue = testing::queue();
  const Texture grain = grain_texture(half);
  const bench::Frame& f = frame(storage(half));
  FilmGrainGenerator(queue, grain::generator_options(effect.grain_options), f.source, grain, true).process();
  bench::measure_vs_copy(
      state, [&] { impl::FilmGrainKernelImpl(queue, effect, false, f.destination, grain, {}, true).process(); },
      storage(half));
}

// The generator alone: the noise's share of BM_FilmGrain. Argument 1 stores the frame and the
// grain as the Base chain does at "half" (pixel format 0, half floats).
void BM_FilmGrainGenerator(benchmark::State& state) {
  const bool half = state.range(0) != 0;
  const Texture grain = grain_texture(half);
  const Texture source = frame(storage(half)).source;
  const auto options = grain::generator_options(State().grain_options);
  bench::measure_vs_copy(
      state, [&] { FilmGrainGenerator(testing::queue(), options, source, grain, true).process(); });
}

// The generator (full floats) against a host loop on every core over the same noise of
// grain_noise.h (bench/grain_lanes.h), `rows` computing its runs of texels in vector lanes,
// reading the luma of the nearest source pixel.
// `suffix` tells the ratio lines of the peers apart.
void measure_against_host_loop(benchmark::State& state, const std::string& suffix, const std::string& peer_name,
                               void (*rows)(const GrainPeerImages&, std::size_t, std::size_t)) {
  const Texture grain = grain_texture(false);
  const auto options = grain::generator_options(State().grain_options);
  const std::size_t w = grain->get_width(), h = grain->get_height();
  std::vector<float> source(bench::kWidth * bench::kHeight * 4);
  frame().source->read(source.data(), 0);
  std::vector<float> out(w * h * 4);
  const GrainPeerImages images{source.data(), bench::kWidth, bench::kHeight, out.data(),
                               w, h, FilmGrainGenerator::frame(options, 0.5f)};
  bench::measure_ratio(
      state, "grain generator " + std::to_string(w) + "x" + std::to_string(h) + suffix, peer_name,
      [&] { FilmGrainGenerator(testing::queue(), options, frame().source, grain, true).process(); },
      [&] {
        bench::parallel_strips(h, [&](std::size_t begin, std::size_t end) { rows(images, begin, end); });
        benchmark::ClobberMemory();
      });
}

// Four texels a run in the SSE registers of the project's flags.
void BM_FilmGrainGeneratorVsHostLoop(benchmark::State& state) {
  measure_against_host_loop(state, "", "host noise loop on all cores", grain_peer_rows_sse);
}

// Eight texels a run in AVX2 registers, the instruction set PoCL compiles the device code for.
void BM_FilmGrainGeneratorVsAvx2HostLoop(benchmark::State& state) {
  if (!grain_peer_has_avx2()) {
    state.SkipWithError("the CPU has no AVX2 and FMA");
    return;
  }
  measure_against_host_loop(state, " (AVX2)", "AVX2 host noise loop on all cores", grain_peer_rows_avx2);
}

void BM_ScanGrain(benchmark::State& state) {
  State effect;
  effect.grain_options.type = 1;
  bench::measure_vs_copy(state, [&] {
    ScanGrainKernel(testing::queue(), effect, frame().source, frame().destination, true).process();
  });
}

BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmGrain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmGrainResampler)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmGrainGenerator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmGrainGeneratorVsHostLoop)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(5));
BENCHMARK(BM_FilmGrainGeneratorVsAvx2HostLoop)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(5));
BENCHMARK(BM_ScanGrain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
