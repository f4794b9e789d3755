#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "resources/film_damage_state.h"
#include "resources/overscan_state.h"
#include "state/film.h"
#include "state/input.h"
#include "state/look.h"
#include "state/output.h"
#include "state/print.h"
#include "state/ranged_value.h"
#include "state/serial.h"
#include "state/temporal.h"

namespace vantrell::states {

// Settings of the blur tool; never written.
struct Blur {
  bool include = false;
  bool enabled = false;
  bool legacy = false;
  bool gang = true;
  RangedValue red_radius{4.0f, 0.0f, 120.0f, 0.0f, 1.0f};
  RangedValue green_radius{4.0f, 0.0f, 120.0f, 0.0f, 1.0f};
  RangedValue blue_radius{4.0f, 0.0f, 120.0f, 0.0f, 1.0f};
};

// Settings of the colour-checker tool; never written.
struct ColorChecker {
  bool include = false;
  bool enabled = false;
  // Index into color_checker_names.
  std::int32_t chart_index = 0;
};

}  // namespace vantrell::states

namespace vantrell {

// The whole setting of one effect instance: a plain value, copied member by member.
struct State {
  bool enabled = true;
  states::Input input;
  states::FilmProfile film;
  states::FilmCompression film_compression;
  states::Expand expand;
  states::Print print_options;
  states::Grain grain_options;
  states::Halation halation_options;
  states::Bloom bloom_options;
  states::Vignette vignette_options;
  states::FilmBreath film_breath;
  states::GateWeave gate_weave;
  states::Blur blur_options;
  states::ColorChecker color_checker;
  states::Output output;
  states::Export export_options;
  states::FilmDamage film_damage;
  states::Overscan overscan;

  // Writes the members in document order; keys added in later versions come last.
  void save(states::OutputArchive& ar, std::uint32_t version) const;
};

// The process-wide default State, built on first use and read-only afterwards.
const State& get_default_state();

namespace states {

// The document keys of the State's written members, in the order the State writes them.
std::vector<std::string_view> state_member_keys();

// Writes the member of `state` stored under the document key `key` as one named value;
// false, writing nothing, when no written member has that key.
bool save_state_member(OutputArchive& ar, const State& state, std::string_view key);

}  // namespace states

}  // namespace vantrell

CEREAL_CLASS_VERSION(vantrell::State, 7)
