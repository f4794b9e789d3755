// The stream transform on a UHD frame against a plain copy of the same frame, on the first
// OpenCL device. Each stream-transform run reports `vs_copy`: its time per frame over the
// copy's, measured in the same process.
#include <benchmark/benchmark.h>

#include <string>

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
