#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernels/pass_kernel.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::bench {

// A UHD RGBA float frame and a plain copy of it on the first OpenCL device, the baseline
// that kernel benchmarks report against.
constexpr std::uint64_t kWidth = 3840;
constexpr std::uint64_t kHeight = 2160;

struct Frame {
  Texture source;
  Texture destination;
};

inline const Frame& frame() {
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

inline void copy_frame() {
  PassKernel(opencl_test::queue(), frame().source, frame().destination, true).process();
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

inline void BM_Copy(benchmark::State& state) {
  copy_frame();
  for (auto _ : state) copy_frame();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
}

// Runs `run` once (building the program, filling caches), then per iteration, and reports
// `vs_copy`: its time per frame over the copy's.
inline void measure_vs_copy(benchmark::State& state, const std::function<void()>& run) {
  run();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  const double per_frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
  state.counters["vs_copy"] = per_frame / copy_seconds();
}

}  // namespace vantrell::bench
