/*
 * Turns a chain's items into short strings that tests can compare as plain lists, and supplies two
 * altered default states. The item helpers share one table from kernel class to name. The states
 * differ in the stage they act on: one clears include flags, so steps are not built, and the other
 * clears enabled flags, so steps are built but asked not to run.
 */
#pragma once

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "kernels/bloom.h"
#include "kernels/ca_reduction.h"
#include "kernels/clipping_colors.h"
#include "kernels/color_head.h"
#include "kernels/false_colors.h"
#include "kernels/film_compression.h"
#include "kernels/film_damage.h"
#include "kernels/film_expand.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/gate_weave.h"
#include "kernels/grain.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "kernels/input.h"
#include "kernels/output_blend.h"
#include "kernels/overscan.h"
#include "kernels/stream_transform.h"
#include "kernels/vignette.h"
#include "processor/filter.h"
#include "state/state.h"

namespace vantrell::testing {

// The short name of a chain item's kernel class.
inline std::string item_name(const impl::Item& item) {
  // Built on the first call and kept for later ones. A kernel class that is not listed here reads
  // as "?" in the tests, so a new step needs its own entry.
  static const std::vector<std::pair<std::type_index, std::string>> kNames = {
      {typeid(StreamTransform), "transform"}, {typeid(SourceBoost), "boost"},
      {typeid(CameraProfileKernel), "camera"}, {typeid(CAReductionKernel), "ca"},
      {typeid(WBKernel), "wb"}, {typeid(FilmCompression), "compression"},
      {typeid(HalationBloomMixer), "mixer"}, {typeid(HalationKernel), "halation"},
      {typeid(FilmBloomKernel), "bloom"}, {typeid(VignetteKernel), "vignette"},
      {typeid(FilmGrainKernel), "film_grain"}, {typeid(ScanGrainKernel), "scan_grain"},
      {typeid(FilmPrintKernel), "print"}, {typeid(FilmNormalizeKernel), "normalize"},
      {typeid(FilmProfileKernel), "film_profile"}, {typeid(FilmPrintProfileKernel), "print_profile"},
      {typeid(FilmExpandKernel), "expand"}, {typeid(ColorHeadKernel), "color_head"},
      {typeid(FilmSaturationKernel), "saturation"}, {typeid(OutputBlendKernel), "blend"},
      {typeid(GateWeaveKernel), "weave"}, {typeid(FalseColorsKernel), "false_colors"},
      {typeid(ClippingColorsKernel), "clipping"}, {typeid(OverscanKernel), "overscan"},
      {typeid(FilmDamageKernel), "damage"},
  };
  // An item may hold no kernel; this has to be settled before the kernel is dereferenced below.
  if (!item.kernel) return "filter";
  // Gives the kernel's actual class, not the base class of the pointer. The match is exact: a
  // class derived from a listed one is not found under its parent's name, so the order of the
  // table does not matter.
  const std::type_index type = typeid(*item.kernel);
  for (const auto& [t, name] : kNames) {
    if (t == type) return name;
  }
  return "?";
}

// Every item as "name:EP", E and P its enabled and in_place flags as 0 or 1.
inline std::vector<std::string> item_table(const Filter& filter) {
  std::vector<std::string> out;
  for (const auto& item : filter.get_items()) {
    // A vignette that is switched on and may run in place reads "vignette:11"; a scan grain with
    // both flags clear reads "scan_grain:00".
    out.push_back(item_name(*item) + ":" + (item->enabled ? "1" : "0") +
                  (item->in_place ? "1" : "0"));
  }
  return out;
}

// The names of the enabled items, in order.
inline std::vector<std::string> enabled_items(const Filter& filter) {
  std::vector<std::string> out;
  for (const auto& item : filter.get_items()) {
    // Repeated names are kept, so a chain with two active transforms lists "transform" twice.
    if (item->enabled) out.push_back(item_name(*item));
  }
  return out;
}

// The default state with every include byte off: Base and Post build no item.
inline State no_steps_state() {
  // Works on a copy, so the shared default state stays as it is for other tests.
  State s = get_default_state();
  s.input.include = s.input.camera.include = false;
  s.film_compression.include = s.halation_options.include = s.bloom_options.include = false;
  // The print medium's own include flag is left alone, since Base builds no print profile once
  // print_options.include is off.
  s.vignette_options.include = s.grain_options.include = s.print_options.include = false;
  s.print_options.color_head.include = s.film.include = s.expand.include = false;
  s.film_breath.include = s.gate_weave.include = s.output.include = false;
  s.output.false_colors.include = s.output.clipping_colors.include = false;
  s.overscan.include = s.film_damage.include = false;
  return s;
}

// The default state with every enabled byte off.
inline State all_off_state() {
  // The include flags keep their defaults, so this state tests a chain whose steps exist but are
  // idle, not an empty one.
  State s = get_default_state();
  s.input.enabled = s.input.camera.enabled = s.input.ca_reduction.enabled = false;
  s.film_compression.enabled = s.film.enabled = s.expand.enabled = false;
  s.print_options.enabled = s.print_options.color_head.enabled = false;
  s.print_options.print_media.enabled = false;
  s.grain_options.enabled = s.halation_options.enabled = s.bloom_options.enabled = false;
  s.vignette_options.enabled = s.film_breath.enabled = s.gate_weave.enabled = false;
  s.output.false_colors.enabled = s.output.clipping_colors.enabled = false;
  s.overscan.enabled = s.film_damage.enabled = false;
  return s;
}

}  // namespace vantrell::testing
