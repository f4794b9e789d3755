// Moving a 3840x2160 RGBA float frame, each against an all-core memcpy of the same bytes in
// the same run: host -> texture -> host against two copies (there and back), a PassKernel
// texture copy against one.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "gpu/image_transfer.h"

namespace vantrell {
namespace {

constexpr std::size_t kPixels = bench::kWidth * bench::kHeight;
// Four float channels make 16 bytes a pixel, so 3840 x 2160 = 8,294,400 pixels come to 132,710,400
// bytes one way.
constexpr std::size_t kBytes = kPixels * 4 * sizeof(float);

void round_trip(benchmark::State& state, bool half) {
  const QueueHandle queue = testing::queue();
  std::vector<float> source(kPixels * 4);
  // The ramp repeats every 1021 floats, from 0 to 1020/1021; as 1021 is not a multiple of 4, the
  // pattern shifts across the channels from one repeat to the next.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = float(i % 1021) / 1021.0f;
  std::vector<float> back(source.size());
  std::vector<float> copy(source.size());
  bench::measure_ratio(
      state, half ? "round trip, half" : "round trip", "all-core memcpy, there and back",
      [&] {
        // Built anew in each run, so creating the upload counts towards the round trip; it has to
        // outlive the download, which reads its texture.
        Rgba2Texture upload(queue, source.data(), bench::kWidth, bench::kHeight, 0, false, half);
        RgbaFromTexture(queue, back.data(), bench::kWidth, bench::kHeight, 0, upload.get_texture(),
                        false, half);
      },
      [&] {
        bench::all_core_memcpy(copy.data(), source.data(), kBytes);
        // Reads what the first copy wrote, so the two run in sequence like the upload and
        // download.
        bench::all_core_memcpy(back.data(), copy.data(), kBytes);
        // Keeps the compiler from dropping stores whose results are never read.
        benchmark::ClobberMemory();
      });
  // Counts both directions in host floats, 265,420,800 bytes an iteration, even when `half` is
  // set.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes) * 2);
}

void BM_RoundTripFull(benchmark::State& state) { round_trip(state, false); }
void BM_RoundTripHalf(benchmark::State& state) { round_trip(state, true); }

void BM_PassKernelCopy(benchmark::State& state) {
  std::vector<float> source(kPixels * 4, 0.5f);
  std::vector<float> copy(source.size());
  // The device side copies the shared full-precision frame, not `source`; the two vectors serve
  // only the memcpy, with the same byte count.
  bench::measure_ratio(
      state, "PassKernel copy", "all-core memcpy", [] { bench::copy_frame(); },
      [&] {
        bench::all_core_memcpy(copy.data(), source.data(), kBytes);
        benchmark::ClobberMemory();
      });
}

BENCHMARK(BM_RoundTripFull)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_iterations(20));
BENCHMARK(BM_RoundTripHalf)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_iterations(20));
BENCHMARK(BM_PassKernelCopy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_iterations(20));

}  // namespace
}  // namespace vantrell
