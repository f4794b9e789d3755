// The stream transform on a UHD frame against a plain copy of the same frame, on the first
// OpenCL device. Each stream-transform run reports `vs_copy`: its time per frame over the
// copy's, measured in the same process. The table lookup runs against a trilinear loop of
// ours over the same frame and table on every core (ratio).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/all_cores.h"
#include "bench/ratio.h"
#include "bench/trilinear.h"

#include "bench/bench_settings.h"
#include "bench/vs_copy.h"
#include "kernels/stream_transform.h"
#include "processor/stream_input.h"
#include "state/host_settings.h"

namespace vantrell {
namespace {

// The spaces of the list with the extra input spaces on.
const processor::StreamInput& spaces() {
  static const processor::video::StreamInputPlugin list = [] {
    set_extra_input_spaces_enabled(true);
    return processor::video::StreamInputPlugin();
  }();
  return list;
}

void BM_StreamTransform(benchmark::State& state, std::string id, std::int32_t direction) {
  const auto& list = spaces();
  const StreamSpace& space = list.get_space(static_cast<std::size_t>(list.index_of_space_id(id)));
  bench::measure_vs_copy(state, [&] {
    StreamTransform(testing::queue(), bench::frame().source, bench::frame().destination, space,
                    direction, 1.0f, true)
        .process();
  });
}

void BM_TableLookup(benchmark::State& state) {
  const auto& list = spaces();
  const StreamSpace& space =
      list.get_space(static_cast<std::size_t>(list.index_of_space_id("aces_cct_ap1")));
  const Texture table_texture =
      impl::stream_lut_cache::instance().get(testing::queue(), space, VNTR_Inverse);
  const bench::HostTable table = bench::host_table(table_texture);
  std::vector<float> pixels(bench::kWidth * bench::kHeight * 4);
  bench::frame().source->read(pixels.data(), 0);
  std::vector<float> out(pixels.size());
  bench::measure_ratio(
      state, "table lookup, " + std::to_string(table.n) + "^3", "C++ trilinear loop on all cores",
      [&] {
        StreamTransform(testing::queue(), bench::frame().source, bench::frame().destination,
                        space, VNTR_Inverse, 1.0f, true)
            .process();
      },
      [&] {
        bench::parallel_strips(pixels.size() / 4, [&](std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) {
            bench::trilinear(table, &pixels[4 * i], &out[4 * i]);
            out[4 * i + 3] = pixels[4 * i + 3];
          }
        });
        benchmark::ClobberMemory();
      });
}

BENCHMARK(BM_TableLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));
BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamTransform, identity, "rec_709_g22", VNTR_Inverse)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamTransform, gamma, "apple_gamma", VNTR_Inverse)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamTransform, table_inverse, "aces_cct_ap1", VNTR_Inverse)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamTransform, table_forward, "cineon_log", VNTR_Forward)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
