// The grain steps on a UHD frame, each against a copy (`vs_copy`); the
// generator also against a loop of the same noise maths on every core (`ratio`).
#include <benchmark/benchmark.h>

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
// grain_noise.h, four pixels at a time in vector lanes (the SSE registers of the
// project's flags; the device runs eight in AVX registers), reading the luma of the
// nearest source pixel.
void BM_FilmGrainGeneratorVsHostLoop(benchmark::State& state) {
  const Texture grain = grain_texture(false);
  const auto options = grain::generator_options(State().grain_options);
  const std::size_t w = grain->get_width(), h = grain->get_height();
  std::vector<float> source(bench::kWidth * bench::kHeight * 4);
  frame().source->read(source.data(), 0);
  std::vector<float> out(w * h * 4);
  const GrainLanes lanes{0, 1, 2, 3};
  bench::measure_ratio(
      state, "grain generator " + std::to_string(w) + "x" + std::to_string(h), "host noise loop on all cores",
      [&] { FilmGrainGenerator(testing::queue(), options, frame().source, grain, true).process(); },
      [&] {
        bench::parallel_strips(h, [&](std::size_t begin, std::size_t end) {
          for (std::size_t y = begin; y < end; ++y) {
            const float* row = &source[4 * bench::kWidth * (y * bench::kHeight / h)];
            const auto luma = [&](std::size_t x) {
              const float* s = row + 4 * (x * bench::kWidth / w);
              return 0.299f * s[0] + 0.587f * s[1] + 0.114f * s[2];
            };
            std::size_t x = 0;
            for (; x + 4 <= w; x += 4) {
              GrainLanes l;
              for (int i = 0; i < 4; ++i) l[i] = luma(x + i);
              const GrainLanesChannels g =
                  vntr_grain_channels(float(x) + lanes, grain_lanes_splat(float(y)), options.scale, options.rotation,
                                      options.is_clustered, options.cluster_size, 0.5f, l, options.colored,
                                      options.color);
              for (int i = 0; i < 4; ++i) {
                float* o = &out[4 * (y * w + x + i)];
                o[0] = g.r[i] + 0.5f;
                o[1] = g.g[i] + 0.5f;
                o[2] = g.b[i] + 0.5f;
                o[3] = 1.0f;
              }
            }
            for (; x < w; ++x) {
              const vntr_float4 g = vntr_grain_rgb(float(x), float(y), options.scale, options.rotation,
                                                   options.is_clustered, options.cluster_size, 0.5f, luma(x),
                                                   options.colored, options.color);
              float* o = &out[4 * (y * w + x)];
              o[0] = g.x + 0.5f;
              o[1] = g.y + 0.5f;
              o[2] = g.z + 0.5f;
              o[3] = 1.0f;
            }
          }
        });
        benchmark::ClobberMemory();
      });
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
BENCHMARK(BM_ScanGrain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
