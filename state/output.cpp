/*
 * Writes the output stage and the LUT export options as JSON. Output hands its two views to their
 * own save functions through cereal, and each type's keys depend on its own class version, not on
 * that of the enclosing record. Later keys are appended behind version tests, so the order in the
 * document differs from the order of declaration.
 */
#include "state/output.h"

#include <cereal/archives/json.hpp>

namespace vantrell::states {

using cereal::make_nvp;

void FalseColors::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("enabled", enabled));
  if (version >= 2) ar(make_nvp("scale_enabled", scale_enabled));
}

void ClippingColors::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled));
}

void Output::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("false_colors", false_colors), make_nvp("opacity", opacity));
  // Version 1 stops after "opacity", version 2 adds this flag, and version 3 adds the clipping
  // view as well.
  if (version >= 2) ar(make_nvp("space_active", space_active));
  if (version >= 3) ar(make_nvp("clipping_colors", clipping_colors));
}

void Export::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("options.resolution", options.resolution), make_nvp("enabled.grain", enabled.grain),
     make_nvp("enabled.bloom", enabled.bloom), make_nvp("enabled.halation", enabled.halation),
     make_nvp("enabled.vignette", enabled.vignette),
     make_nvp("enabled.auto_expand", enabled.auto_expand),
     make_nvp("enabled.film_breath", enabled.film_breath),
     make_nvp("enabled.gate_weave", enabled.gate_weave),
     make_nvp("enabled.camera_profile", enabled.camera_profile));
  // film_damage is declared next to vignette but written here, so the keys of older versions keep
  // their places.
  if (version >= 3) {
    ar(make_nvp("enabled.film_damage", enabled.film_damage),
       make_nvp("enabled.film_compression", enabled.film_compression),
       make_nvp("enabled.developer", enabled.developer));
  }
  if (version >= 4) ar(make_nvp("enabled.overscan", enabled.overscan));
}

}  // namespace vantrell::states
