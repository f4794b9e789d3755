// The overscan step and film damage on a UHD frame, each against a copy (`vs_copy`).
#include <benchmark/benchmark.h>

#include "bench/vs_copy.h"
#include "kernels/film_damage.h"
#include "kernels/overscan.h"

namespace vantrell {
namespace {

using bench::frame;

// The default gate; its frames are prepared by a first run that is not counted.
void BM_Overscan(benchmark::State& state) {
  State effect;
  effect.overscan.enabled = true;
  const auto run = [&] {
    OverscanKernel(testing::queue(), effect, frame().source, frame().destination, true).process();
  };
  run();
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
