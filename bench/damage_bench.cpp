// Film damage on a UHD frame (pixel format 0, half storage): every damage type at its default
// amount, the patches fixed by a seed, against the bytes its launches read and write at the
// copy bandwidth of the same run (see chain_bound.h). Into another texture, as the chain's
// items are timed alone, and in place, as the Base chain runs it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/chain_bound.h"
#include "common/random.h"
#include "kernels/film_damage.h"

namespace vantrell {
namespace {

constexpr bench::Storage kHalf = bench::Storage::Half;

void BM_FilmDamage(benchmark::State& state, const char* name, bool in_place) {
  State settings;
  settings.film_damage.enabled = true;
  const QueueHandle queue = testing::queue();
  const bench::Frame& frame = bench::frame(kHalf);
  const Texture work = TextureHolder::Make(queue, frame.source->get_desc());
  if (in_place) PassKernel(queue, frame.source, work, true).process();
  FilmDamageKernel kernel(queue, settings, in_place ? work : frame.source, work, true);
  const auto run = [&] {
    random::seed_all(7);
    kernel.process();
  };
  const double seconds = bench::seconds_per_iteration(state, run);
  bench::report_bound(state, "", name, seconds, bench::logged_bytes(run), bench::copy_bandwidth(kHalf));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bench::kWidth * bench::kHeight));
}

BENCHMARK_CAPTURE(BM_FilmDamage, into_another, "film damage into another texture", false)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(10));
BENCHMARK_CAPTURE(BM_FilmDamage, in_place, "film damage in place", true)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(10));

}  // namespace
}  // namespace vantrell
