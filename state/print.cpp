/*
 * Writes the print settings as JSON. Print writes its own values and passes the colour head, print
 * media and toning on to their own save functions, so each nested record follows its own class
 * version. Enums go out as 32-bit integers.
 */
#include "state/print.h"

#include <cereal/archives/json.hpp>

namespace vantrell::states {

using cereal::make_nvp;

void ColorHead::Blending::save(OutputArchive& ar, std::uint32_t) const {
  // The document holds the enum's number, so renumbering the enumerators would change what stored
  // documents mean.
  ar(make_nvp("mode", static_cast<std::int32_t>(mode)), make_nvp("opacity", opacity));
}

void ColorHead::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("yellow", yellow), make_nvp("magenta", magenta),
     make_nvp("cyan", cyan), make_nvp("preserve_exposure", preserve_exposure),
     make_nvp("blending", blending), make_nvp("preserve_density", preserve_density),
     make_nvp("colors_gang", colors_gang));
}

void SplitToning::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("shadows", shadows), make_nvp("midtones", midtones),
     make_nvp("highlights", highlights));
}

void Print::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("enabled", enabled), make_nvp("print_density", print_density),
     make_nvp("exposure", exposure), make_nvp("tonal_contrast", tonal_contrast),
     make_nvp("color_density", color_density), make_nvp("saturation", saturation),
     make_nvp("print_film_emulation", print_film_emulation),
     make_nvp("print_model", static_cast<std::int32_t>(print_model)),
     make_nvp("color_head", color_head));
  // These follow the older keys although two of them are declared earlier. Version 2 stops after
  // "cineon_print_space"; the declared version 5 writes all three.
  if (version >= 2) ar(make_nvp("cineon_print_space", cineon_print_space));
  if (version >= 3) ar(make_nvp("print_media", print_media));
  if (version >= 4) ar(make_nvp("toning", toning));
}

}  // namespace vantrell::states
