#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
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

namespace vantrell::platform {
class User;
}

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

  // Profile resolution: fills the chosen profiles' file references from the user's profile
  // container and the print profile list. Defined in profiles/ (link vantrell_profiles).
  //
  // Film, then print, then camera, each with its reference's current id; the first error
  // ends the run and is returned (a std::exception becomes 400 with its text).
  Error resolve_profiles(const std::shared_ptr<platform::User>& user);
  // Sets film.profile's id, the film cache folder and the storage root; then, when the film
  // store knows the id, its id hash, local path and is_exist (the file can be read). The
  // store's error otherwise; 400 when the container is absent or the stored local path
  // would leave the storage root (the reference then has no local path and is_exist false).
  Error resolve_film_profile(const std::string& id, const std::shared_ptr<platform::User>& user);
  // Sets the print media reference's id and applies the print profile list entry of that id
  // (see PrintProfileList); always code 0.
  Error resolve_print_profile(const std::string& id, const std::shared_ptr<platform::User>& user);
  // Sets input.camera.profile's id; for a camera input space resolves it like the film
  // profile through the camera store and, when found, enables the camera and turns film
  // compression off.
  Error resolve_camera_profile(const std::string& id, const std::shared_ptr<platform::User>& user);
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
