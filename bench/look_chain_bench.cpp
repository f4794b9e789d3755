// The whole Film filter (Base and Post chains) on a UHD frame (pixel format 0, half storage) for
// the looks users choose, against the bytes its launches read and write at the copy bandwidth
// of the same run (see chain_bound.h): the default State with a film profile, every tool the
// shipped tool mask holds switched on with a film, and every tool of the full tool mask on.
// Per frame a new Film is built and run, as a render does; each item is then timed alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "bench/chain_bound.h"
#include "bench/profile_state.h"
#include "common/random.h"
#include "processor/film.h"
#include "state/enums.h"

namespace vantrell {
namespace {

using bench::Storage;

constexpr std::uint32_t kSeed = 7;

State with_film() { return bench::with_film(get_default_state()); }

// Every Enabled switch of the tools the shipped plug-in offers: input with a camera profile and
// chromatic aberration reduction, film profile, expand, print and colour head, grain, bloom,
// vignette, false and clipping colours.
State shipped_tools() {
  State state = with_film();
  state.input.enabled = state.input.ca_reduction.enabled = true;
  state.input.space.type = VNTR_Camera;
  state.input.camera.enabled = true;
  state.film.enabled = state.expand.enabled = state.print_options.enabled = true;
  state.print_options.color_head.enabled = true;
  state.grain_options.enabled = state.bloom_options.enabled = state.vignette_options.enabled = true;
  state.output.false_colors.enabled = state.output.clipping_colors.enabled = true;
  return state;
}

// Every tool on, at its default strengths.
State every_tool() {
  State state = shipped_tools();
  state.input.developer.enabled = true;
  state.film_compression.enabled = state.halation_options.enabled = true;
  state.print_options.toning.enabled = true;
  state.film_breath.include = state.film_breath.enabled = true;
  state.gate_weave.include = state.gate_weave.enabled = true;
  state.blur_options.include = state.blur_options.enabled = true;
  state.color_checker.include = state.color_checker.enabled = true;
  state.film_damage.enabled = state.overscan.enabled = true;
  return state;
}

void BM_Look(benchmark::State& state, const char* name, const std::function<State()>& look) {
  const QueueHandle queue = testing::queue();
  const bench::Frame& frame = bench::frame(Storage::Half);
  const Texture work = TextureHolder::Make(queue, frame.source->get_desc());
  const State settings = look();
  const auto build = [&] {
    return std::make_shared<processor::Film>(queue, settings, frame.source, frame.destination, nullptr, false,
                                             kDefaultLibraryPath);
  };
  const auto run = [&] {
    build()->process();
    backend().finish(queue);
  };
  random::seed_all(kSeed);

  const double per_frame = bench::seconds_per_iteration(state, run);
  const double bandwidth = bench::copy_bandwidth(Storage::Half);
  state.counters["copy_bandwidth"] = bandwidth;
  bench::report_bound(state, "", name, per_frame, bench::logged_bytes(run), bandwidth);
  const auto film = build();
  const int next = bench::report_items(state, *film->get_base(), frame.source, work, bandwidth);
  bench::report_items(state, *film->get_post(), frame.source, work, bandwidth, next);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bench::kWidth * bench::kHeight));
}

BENCHMARK_CAPTURE(BM_Look, default_with_film, "(a) default State with a film", with_film)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(5));
BENCHMARK_CAPTURE(BM_Look, shipped_tools_with_film, "(b) every shipped tool with a film", shipped_tools)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(5));
BENCHMARK_CAPTURE(BM_Look, every_tool, "(c) every tool", every_tool)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(3));

}  // namespace
}  // namespace vantrell
