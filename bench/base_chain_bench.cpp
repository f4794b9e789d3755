// The Base chain at the default State on a UHD frame (pixel format 0, half storage), against
// the bytes it reads and writes. Each run reports per frame: `bytes` (read and written, from
// the launch log), `bound` (those bytes at the copy bandwidth of the same run, seconds) and
// `vs_bound` (time over bound), for the whole chain and, as `<n>_<function>_*`, for each item
// that runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <string>

#include "bench/bench_settings.h"
#include "bench/vs_copy.h"
#include "gpu/launch_log.h"
#include "processor/base.h"

namespace vantrell {
namespace {

using bench::Storage;

// The bytes that every texture and buffer argument of `run`'s launches spans.
template <class Run>
double logged_bytes(const Run& run) {
  launch_log::clear();
  launch_log::set_enabled(true);
  run();
  launch_log::set_enabled(false);
  double bytes = 0.0;
  for (const auto& record : launch_log::records()) {
    bytes += std::accumulate(record.memory_lengths.begin(), record.memory_lengths.end(), 0.0);
  }
  launch_log::clear();
  return bytes;
}

void report(benchmark::State& state, const std::string& prefix, double seconds, double bytes,
            double bandwidth) {
  const double bound = bytes / bandwidth;
  state.counters[prefix + "seconds"] = seconds;
  state.counters[prefix + "bytes"] = bytes;
  state.counters[prefix + "bound"] = bound;
  state.counters[prefix + "vs_bound"] = seconds / bound;
}

void BM_BaseChain(benchmark::State& state) {
  const QueueHandle queue = testing::queue();
  const bench::Frame& frame = bench::frame(Storage::Half);
  const Texture work = TextureHolder::Make(queue, frame.source->get_desc());
  const State& settings = get_default_state();
  const auto build = [&] {
    auto base = std::make_shared<processor::Base>(queue, settings, nullptr, nullptr, false,
                                                  kDefaultLibraryPath);
    base->set_viewport(nullptr);
    base->update(settings);
    return base;
  };
  const auto run = [&] {
    build()->process(frame.source, work, true);
    backend().finish(queue);
  };

  const double per_frame = bench::seconds_per_iteration(state, run);

  const double bandwidth =
      logged_bytes([] { bench::copy_frame(Storage::Half); }) / bench::copy_seconds(Storage::Half);
  state.counters["copy_bandwidth"] = bandwidth;
  report(state, "", per_frame, logged_bytes(run), bandwidth);

  // Each item that runs, alone between two textures of the frame's description.
  const auto base = build();
  int n = 0;
  for (const auto& item : base->get_items()) {
    ++n;
    if (!item->enabled || !item->kernel) continue;
    const auto item_run = [&] {
      item->kernel->process(frame.source, work);
      backend().finish(queue);
    };
    const double seconds = bench::seconds_per_run(item_run, static_cast<int>(bench_iterations(5)));
    report(state, std::to_string(n) + "_" + item->kernel->get_kernel_name() + "_", seconds,
           logged_bytes(item_run), bandwidth);
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(bench::kWidth * bench::kHeight));
}

BENCHMARK(BM_BaseChain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(10));

}  // namespace
}  // namespace vantrell
