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

// How a frame is stored: full-precision RGBA floats, or pixel format 0 as half floats.
enum class Storage { Full, Half };

// A UHD frame of the storage (a ramp in [0, 1]) and a destination beside it.
inline Frame make_frame(Storage storage) {
  const QueueHandle queue = testing::queue();
  const TextureDesc full = make_texture_desc_2d(kWidth, kHeight, kPixelFloatFull);
  std::vector<float> pixels(kWidth * kHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<float>(i % 1021) / 1020.0f;
  }
  const Texture ramp = TextureHolder::Make(queue, full, pixels.data());
  if (storage == Storage::Full) return Frame{ramp, TextureHolder::Make(queue, full)};
  const TextureDesc half = make_texture_desc_2d(kWidth, kHeight, kPixelFloat, true);
  Frame frame{TextureHolder::Make(queue, half), TextureHolder::Make(queue, half)};
  PassKernel(queue, ramp, frame.source, true).process();
  return frame;
}

inline const Frame& frame(Storage storage = Storage::Full) {
  if (storage == Storage::Half) {
    static const Frame half = make_frame(Storage::Half);
    return half;
  }
  static const Frame full = make_frame(Storage::Full);
  return full;
}

inline void copy_frame(Storage storage = Storage::Full) {
  PassKernel(testing::queue(), frame(storage).source, frame(storage).destination, true).process();
}

// Seconds per copied frame of the storage, measured once.
inline double copy_seconds(Storage storage = Storage::Full) {
  static double seconds[2] = {-1.0, -1.0};
  double& measured = seconds[storage == Storage::Half ? 1 : 0];
  if (measured < 0.0) {
    copy_frame(storage);
    constexpr int runs = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) copy_frame(storage);
    measured =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
  }
  return measured;
}

// Seconds per run of `run` (which must wait for its result), after one warm-up run.
template <class Run>
double seconds_per_run(const Run& run, int runs) {
  run();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Runs `run` (which must wait for its result) once to warm up, then for the benchmark's
// iterations; returns seconds per iteration.
template <class Run>
double seconds_per_iteration(benchmark::State& state, const Run& run) {
  run();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

// As seconds_per_iteration; reports pixels per second and `vs_copy`, its time per frame over
// the copy's of a frame of the storage.
template <class Run>
void measure_vs_copy(benchmark::State& state, const Run& run, Storage storage = Storage::Full) {
  const double per_frame = seconds_per_iteration(state, run);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
  state.counters["vs_copy"] = per_frame / copy_seconds(storage);
}

// The copy itself, for the report.
inline void BM_Copy(benchmark::State& state) {
  measure_vs_copy(state, [] { copy_frame(); });
}
inline void BM_CopyHalf(benchmark::State& state) {
  measure_vs_copy(state, [] { copy_frame(Storage::Half); }, Storage::Half);
}

}  // namespace vantrell::bench
