// The stream transform on a UHD frame against a plain copy of the same frame, on the first
// OpenCL device. Each stream-transform run reports `vs_copy`: its time per frame over the
// copy's, measured in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "gpu/kernels/pass_kernel.h"
#include "kernels/stream_transform.h"
#include "processor/stream_input.h"
#include "state/host_settings.h"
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
    const QueueHandle queue = testing::queue();
    const TextureDesc desc = make_texture_desc_2d(kWidth, kHeight, kPixelFloatFull);
    std::vector<float> pixels(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<float>(i % 1021) / 1020.0f;
    }
    Frame made{TextureHolder::Make(queue, desc, pixels.data()), TextureHolder::Make(queue, desc)};
    return made;
  }();
  return f;
}

void copy_frame() {
  PassKernel(testing::queue(), frame().source, frame().destination, true).process();
}

// Seconds per copied frame, measured once.
double copy_seconds() {
  static const double seconds = [] {
    copy_frame();
    constexpr int runs = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) copy_frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
  }();
  return seconds;
}

// The spaces of the list with the extra input spaces on.
const processor::StreamInput& spaces() {
  static const processor::video::StreamInputPlugin list = [] {
    set_extra_input_spaces_enabled(true);
    return processor::video::StreamInputPlugin();
  }();
  return list;
}

void BM_Copy(benchmark::State& state) {
  copy_frame();
  for (auto _ : state) copy_frame();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
}

void BM_StreamTransform(benchmark::State& state, std::string id, std::int32_t direction) {
  const auto& list = spaces();
  const StreamSpace& space = list.get_space(static_cast<std::size_t>(list.index_of_space_id(id)));
  const auto run = [&] {
    StreamTransform(testing::queue(), frame().source, frame().destination, space,
                    direction, 1.0f, true)
        .process();
  };
  run();  // builds the program and loads the table
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  const double per_frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth * kHeight));
  state.counters["vs_copy"] = per_frame / copy_seconds();
}

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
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
