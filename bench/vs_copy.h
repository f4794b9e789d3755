#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernels/pass_kernel.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::bench {

// A UHD frame on the test queue, measured against a plain copy of itself.
constexpr std::uint64_t kWidth = 3840;
constexpr std::uint64_t kHeight = 2160;

struct Frame {
  Texture source;
  Texture destination;
};

// A source filled with a ramp and a destination, both of the pixel format (half storage
// when asked).
inline Frame make_frame(std::uint32_t pixel_format, bool half) {
  const QueueHandle queue = opencl_test::queue();
  std::vector<float> pixels(kWidth * kHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<float>(i % 1021) / 1020.0f;
  }
  const Texture ramp = TextureHolder::Make(
      queue, make_texture_desc_2d(kWidth, kHeight, kPixelFloatFull), pixels.data());
  const TextureDesc desc = make_texture_desc_2d(kWidth, kHeight, pixel_format, half);
  Frame frame{TextureHolder::Make(queue, desc), TextureHolder::Make(queue, desc)};
  PassKernel(queue, ramp, frame.source, true).process();
  return frame;
}

// Seconds per run, after one run that builds the program and loads what the run needs.
inline double seconds_per_run(const std::function<void()>& run, int runs) {
  run();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Runs `run` over the benchmark's iterations and reports `vs_copy`: its time per frame over
// `copy_seconds`.
inline void measure_vs_copy(benchmark::State& state, const std::function<void()>& run,
                            double copy_seconds) {
  run();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  const double per_frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
  state.counters["vs_copy"] = per_frame / copy_seconds;
}

// A frame of one pixel format and the time per frame of its copy, both made on first use.
class Baseline {
 public:
  Baseline(std::uint32_t pixel_format, bool half) : pixel_format_(pixel_format), half_(half) {}

  const Frame& frame() {
    if (!frame_.source) frame_ = make_frame(pixel_format_, half_);
    return frame_;
  }
  void copy() { PassKernel(opencl_test::queue(), frame().source, frame().destination, true).process(); }
  double copy_seconds() {
    if (copy_seconds_ < 0.0) copy_seconds_ = seconds_per_run([this] { copy(); }, 10);
    return copy_seconds_;
  }
  // Runs `run` over the benchmark's iterations and reports it against the copy.
  void measure(benchmark::State& state, const std::function<void()>& run) {
    measure_vs_copy(state, run, copy_seconds());
  }

 private:
  std::uint32_t pixel_format_;
  bool half_;
  Frame frame_;
  double copy_seconds_ = -1.0;
};

}  // namespace vantrell::bench
