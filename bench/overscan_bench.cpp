// The overscan step and film damage on a UHD frame, each against a copy (`vs_copy`).
#include <benchmark/benchmark.h>

#include "bench/vs_copy.h"
#include "kernels/film_damage.h"
#include "kernels/overscan.h"
#include "resources/gate_repository.h"
#include "resources/gates_cache.h"

namespace vantrell {
namespace {

using bench::frame;

// The number of perforation frames of the default gate on a frame of `desc`: every image of
// its strip list for each side, one for both when the sides' pieces have one size.
std::size_t perforation_frames(const State& effect, const TextureDesc& desc) {
  const auto gate = find_gate_by_name(effect.overscan.id);
  const auto split = get_gates_cache()->get_gate_frame(testing::queue(), desc, false);
  if (!gate || !split || !gate->perforations[0].images) return 0;
  const bool one_size = split->left->get_width() == split->right->get_width() &&
                        split->left->get_height() == split->right->get_height();
  return gate->perforations[0].images->size() * (one_size ? 1 : 2);
}

// The default gate. Untimed runs first prepare its gate frame and every perforation frame
// (each frame draws two strips), so every frame timed finds its textures prepared.
void BM_Overscan(benchmark::State& state) {
  State effect;
  effect.overscan.enabled = true;
  const auto run = [&] {
    OverscanKernel(testing::queue(), effect, frame().source, frame().destination, true).process();
  };
  run();
  const std::size_t frames = perforation_frames(effect, frame().source->get_desc());
  for (int i = 0; i < 1000 && get_gates_cache()->perforation_frame_count() < frames; ++i) run();
  state.counters["perforation_frames"] = static_cast<double>(get_gates_cache()->perforation_frame_count());
  bench::measure_vs_copy(state, run);
}

// Patch textures are decoded and uploaded by a first run that is not counted.
void measure_damage(benchmark::State& state, const State& effect) {
  const auto run = [&] {
    FilmDamageKernel(testing::queue(), effect, frame().source, frame().destination, true)
        .process();
  };
  run();
  bench::measure_vs_copy(state, run);
}

State damage_state() {
  State effect;
  effect.film_damage.enabled = true;
  effect.film_damage.amount_jitter = false;
  return effect;
}

void BM_FilmDamageDust14(benchmark::State& state) {
  State effect = damage_state();
  for (auto& type : effect.film_damage.get_damage_types()) {
    type.enabled = type.id == "dust";
    type.amount.value = 14.0f;
  }
  measure_damage(state, effect);
}

void BM_FilmDamageAllTypes(benchmark::State& state) { measure_damage(state, damage_state()); }

BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overscan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmDamageDust14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmDamageAllTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
