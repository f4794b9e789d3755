// Host -> texture -> host round trip of a 3840x2160 RGBA float frame, against a plain
// memcpy of the same bytes in the same run (counter "ratio_to_memcpy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/bench_queue.h"
#include "bench/bench_settings.h"
#include "gpu/image_transfer.h"

namespace vantrell {
namespace {

constexpr std::size_t kWidth = 3840;
constexpr std::size_t kHeight = 2160;

void round_trip(benchmark::State& state, bool half) {
  const QueueHandle queue = bench_queue();
  if (!queue) {
    state.SkipWithError("no OpenCL device");
    return;
  }
  std::vector<float> source(kWidth * kHeight * 4);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = float(i % 1021) / 1021.0f;
  std::vector<float> back(source.size());
  std::vector<float> copy(source.size());
  const std::size_t bytes = source.size() * sizeof(float);
  // One untimed pass builds the program and warms the allocator.
  RgbaFromTexture(queue, back.data(), kWidth, kHeight, 0,
                  Rgba2Texture(queue, source.data(), kWidth, kHeight, 0, false, half).get_texture(),
                  false, half);

  using Clock = std::chrono::steady_clock;
  double transfer_seconds = 0.0;
  double memcpy_seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Rgba2Texture upload(queue, source.data(), kWidth, kHeight, 0, false, half);
    RgbaFromTexture(queue, back.data(), kWidth, kHeight, 0, upload.get_texture(), false, half);
    const auto t1 = Clock::now();
    // The plain copy moves the same bytes twice (there and back).
    std::memcpy(copy.data(), source.data(), bytes);
    std::memcpy(back.data(), copy.data(), bytes);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    const double transfer = std::chrono::duration<double>(t1 - t0).count();
    transfer_seconds += transfer;
    memcpy_seconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(transfer);
  }
  state.counters["ratio_to_memcpy"] = transfer_seconds / memcpy_seconds;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes) * 2);
}

void BM_RoundTripFull(benchmark::State& state) { round_trip(state, false); }
void BM_RoundTripHalf(benchmark::State& state) { round_trip(state, true); }

BENCHMARK(BM_RoundTripFull)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(2.0));
BENCHMARK(BM_RoundTripHalf)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(2.0));

}  // namespace
}  // namespace vantrell
