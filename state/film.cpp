/*
 * Writes the film and expansion records as named members of a cereal archive, leaving nested
 * records to their own save. The version argument is the class version cereal passes in, and only
 * FilmProfile's layout depends on it here. The include flags stay out of the output.
 */
#include "state/film.h"

#include <cereal/archives/json.hpp>

namespace vantrell::states {

using cereal::make_nvp;

void Cut::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("value", value), make_nvp("min", min), make_nvp("max", max));
}

void FilmProfile::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("enabled", enabled), make_nvp("iso_index", iso_index),
     make_nvp("compression_impact", compression_impact),
     make_nvp("compression_enabled", compression_enabled), make_nvp("profile", profile));
  // Layouts below version 2 end with the profile.
  if (version >= 2) ar(make_nvp("compensate_paper", compensate_paper));
}

void FilmCompression::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("impact", impact), make_nvp("white_point", white_point),
     make_nvp("range", range), make_nvp("color_density", color_density));
}

void Expand::Clipping::save(OutputArchive& ar) const {
  ar(make_nvp("low", low), make_nvp("high", high));
}

void Expand::save(OutputArchive& ar, std::uint32_t) const {
  // The dots belong to flat member names: mode and impact are not nested in a "value" object,
  // while clipping is an object of its own.
  ar(make_nvp("enabled", enabled), make_nvp("auto_enabled", auto_enabled),
     make_nvp("blacks", blacks), make_nvp("whites", whites),
     make_nvp("value.mode", static_cast<std::int32_t>(value.mode)),
     make_nvp("value.impact", value.impact), make_nvp("clipping", clipping));
}

}  // namespace vantrell::states
