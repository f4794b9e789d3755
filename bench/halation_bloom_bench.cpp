// Halation, bloom, their mixer and chromatic aberration reduction on a UHD frame at their
// defaults with the effect enabled, against a plain copy of the same frame, on the first
// OpenCL device. Each run reports `vs_copy`: its time per frame over the copy's, measured in
// the same process. (Bloom's widest blur is measured against OpenCV in blur_bench.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "kernels/bloom.h"
#include "kernels/ca_reduction.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "kernels/pass_kernel.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell {
namespace {

constexpr std::uint64_t kWidth = 3840;
constexpr std::uint64_t kHeight = 2160;

struct Frame {
  Texture source;
  Texture destination;
};

const Frame& frame() {
  static const Frame f = [] {
    const QueueHandle queue = opencl_test::queue();
    const TextureDesc desc = make_texture_desc_2d(kWidth, kHeight, kPixelFloatFull);
    std::vector<float> pixels(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<float>(i % 1021) / 1020.0f;
    }
    return Frame{TextureHolder::Make(queue, desc, pixels.data()), TextureHolder::Make(queue, desc)};
  }();
  return f;
}

double seconds_per_run(const std::function<void()>& run, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void copy_frame() {
  PassKernel(opencl_test::queue(), frame().source, frame().destination, true).process();
}

// Seconds per copied frame, measured once.
double copy_seconds() {
  static const double seconds = [] {
    copy_frame();
    return seconds_per_run(copy_frame, 10);
  }();
  return seconds;
}

State enabled_state() {
  State state;
  state.halation_options.enabled = true;
  state.bloom_options.enabled = true;
  state.input.ca_reduction.enabled = true;
  return state;
}

template <class K>
void run_effect() {
  K(opencl_test::queue(), enabled_state(), {}, {}, true).process(frame().source, frame().destination);
}

void BM_Copy(benchmark::State& state) {
  copy_frame();
  for (auto _ : state) copy_frame();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
}

template <class K>
void BM_Effect(benchmark::State& state) {
  run_effect<K>();  // builds the program
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run_effect<K>();
  const double per_frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
  state.counters["vs_copy"] = per_frame / copy_seconds();
}

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
// Worked at 1920x1080.
BENCHMARK(BM_Effect<HalationKernel>)->Name("BM_Halation")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Effect<FilmBloomKernel>)->Name("BM_Bloom")->Unit(benchmark::kMillisecond)->UseRealTime();
// Both effects on.
BENCHMARK(BM_Effect<HalationBloomMixer>)
    ->Name("BM_HalationBloomMixer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Worked at 1280x720.
BENCHMARK(BM_Effect<CAReductionKernel>)
    ->Name("BM_CAReduction")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vantrell
