#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "gpu/kernels/pass_kernel.h"
#include "tests/support/opencl_test_queue.h"

// A kernel's time on a UHD frame as a ratio to a PassKernel copy of the same frame, measured
// in the same process on the first OpenCL device:
//   void BM_Grain(benchmark::State& state) {
//     bench::measure_vs_copy(state, [] { GrainKernel(...frame().source, frame().destination...)
//                                            .process(); });
//   }
//   BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
namespace vantrell::bench {

inline constexpr std::uint64_t kWidth = 3840;
inline constexpr std::uint64_t kHeight = 2160;

struct Frame {
  Texture source;
  Texture destination;
};

// A UHD frame of full-precision RGBA floats (a ramp in [0, 1]) and a destination beside it.
inline const Frame& frame() {
  static const Frame f = [] {
    const QueueHandle queue = testing::queue();
    const TextureDesc desc = make_texture_desc_2d(kWidth, kHeight, kPixelFloatFull);
    std::vector<float> pixels(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<float>(i % 1021) / 1020.0f;
    }
    return Frame{TextureHolder::Make(queue, desc, pixels.data()), TextureHolder::Make(queue, desc)};
  }();
  return f;
}

inline void copy_frame() {
  PassKernel(testing::queue(), frame().source, frame().destination, true).process();
}

// Seconds per copied frame, measured once.
inline double copy_seconds() {
  static const double seconds = [] {
    copy_frame();
    constexpr int runs = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) copy_frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
  }();
  return seconds;
}

// Runs `run` (which must wait for its result) once to warm up, then for the benchmark's
// iterations; reports pixels per second and `vs_copy`, its time per frame over the copy's.
template <class Run>
void measure_vs_copy(benchmark::State& state, const Run& run) {
  run();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  const double per_frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
  state.counters["vs_copy"] = per_frame / copy_seconds();
}

// The copy itself, for the report.
inline void BM_Copy(benchmark::State& state) {
  copy_frame();
  for (auto _ : state) copy_frame();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
}

}  // namespace vantrell::bench
