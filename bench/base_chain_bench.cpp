// The Base chain at the default State on a UHD frame (pixel format 0, half storage), against
// the bytes it reads and writes. Each run reports per frame: `bytes` (read and written, from
// the launch log), `bound` (those bytes at the copy bandwidth of the same run, seconds) and
// `vs_bound` (time over bound), for the whole chain and, as `<n>_<function>_*`, for each item
// that runs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/chain_bound.h"
#include "processor/base.h"

namespace vantrell {
namespace {

using bench::Storage;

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
  const double bandwidth = bench::copy_bandwidth(Storage::Half);
  state.counters["copy_bandwidth"] = bandwidth;
  bench::report_bound(state, "", "Base chain, default State", per_frame, bench::logged_bytes(run), bandwidth);
  bench::report_items(state, *build(), frame.source, work, bandwidth);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(bench::kWidth * bench::kHeight));
}

BENCHMARK(BM_BaseChain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(10));

}  // namespace
}  // namespace vantrell
