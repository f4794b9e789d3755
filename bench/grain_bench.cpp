// The grain steps and the colour head on a UHD frame, each against a copy (`vs_copy`).
#include <benchmark/benchmark.h>

#include "bench/vs_copy.h"
#include "gpu/backend.h"
#include "gpu/kernels/film_grain_generator.h"
#include "kernels/color_head.h"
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

// The generator alone: the noise's share of BM_FilmGrain. Argument 1 stores the frame and the
// grain as the Base chain does at "half" (pixel format 0, half floats).
void BM_FilmGrainGenerator(benchmark::State& state) {
  const bool half = state.range(0) != 0;
  const Texture grain = grain_texture(half);
  const Texture source = frame(half ? bench::Storage::Half : bench::Storage::Full).source;
  const auto options = grain::generator_options(State().grain_options);
  bench::measure_vs_copy(
      state, [&] { FilmGrainGenerator(testing::queue(), options, source, grain, true).process(); });
}

void BM_ScanGrain(benchmark::State& state) {
  State effect;
  effect.grain_options.type = 1;
  bench::measure_vs_copy(state, [&] {
    ScanGrainKernel(testing::queue(), effect, frame().source, frame().destination, true).process();
  });
}

void BM_ColorHead(benchmark::State& state) {
  State effect;
  auto& print = effect.print_options;
  print.color_head.yellow.value = 20.0f;
  print.color_head.magenta.value = -10.0f;
  print.color_head.cyan.value = 5.0f;
  print.toning.enabled = true;
  print.toning.shadows.value = 30.0f;
  print.toning.midtones.value = -20.0f;
  print.toning.highlights.value = 40.0f;
  bench::measure_vs_copy(state, [&] {
    ColorHeadKernel(testing::queue(), effect, frame().source, frame().destination, true).process();
  });
}

BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmGrain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmGrainGenerator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanGrain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorHead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
