#pragma once

// A UHD frame on the first OpenCL device and the time of a plain copy of it, against which
// the kernel benchmarks report `vs_copy` (their time per frame over the copy's, measured in
// the same process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "kernels/pass_kernel.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::bench {

constexpr std::uint64_t kWidth = 3840;
constexpr std::uint64_t kHeight = 2160;

struct Frame {
  Texture source;
  Texture destination;
};

// Full-precision RGBA floats in [0, 1].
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

// Runs `run` once to build what it needs, then times it over the benchmark's iterations and
// reports frames as items and `vs_copy`. `run` must wait for its work to complete.
template <class Run>
void measure(benchmark::State& state, Run&& run) {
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
