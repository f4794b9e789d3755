/*
 * Writes the input settings to a cereal archive as named members. Input::save writes its own
 * fields and leaves the camera, reduction, white balance and developer records to their own save,
 * while version tests pick the members of each layout. The include flags are left out, except
 * Developer's in its older layout.
 */
#include "state/input.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>

namespace vantrell::states {

using cereal::make_nvp;

void Camera::Exposure::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("compensation", compensation), make_nvp("min", min),
     make_nvp("max", max), make_nvp("delim", delim));
}

void Camera::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("profile", profile), make_nvp("exposure", exposure));
}

void CAReduction::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("basic_size", basic_size), make_nvp("amount", amount),
     make_nvp("details", details));
}

void WhiteBalance::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("temperature", temperature), make_nvp("tint", tint));
}

void Developer::save(OutputArchive& ar, std::uint32_t version) const {
  // Here the newer version drops a member, whereas the version tests in Input::save add them.
  if (version < 2) ar(make_nvp("include", include));
  ar(make_nvp("enabled", enabled), make_nvp("contrast", contrast),
     make_nvp("midtone_point", midtone_point), make_nvp("color_contrast", color_contrast),
     make_nvp("color_boost", color_boost));
}

void Input::save(OutputArchive& ar, std::uint32_t version) const {
  // The space is flattened into dotted names rather than written as a nested object. Of
  // transform_func and transform_lut only is_identity goes out.
  ar(make_nvp("enabled", enabled), make_nvp("space.type", static_cast<std::int32_t>(space.type)),
     make_nvp("space.id", space.id), make_nvp("space.name", space.name),
     make_nvp("space.expandable", space.expandable),
     make_nvp("space.transform_func.is_identity", space.transform_func.is_identity),
     make_nvp("space.transform_lut.is_identity", space.transform_lut.is_identity),
     make_nvp("camera", camera), make_nvp("ca_reduction", ca_reduction));
  // Later versions append members, so an older layout is a prefix of a newer one: version 3 has wb
  // and precision_half but not space_active. Versions 5 to 7 write the same members as 4.
  if (version >= 2) ar(make_nvp("wb", wb));
  if (version >= 3) ar(make_nvp("precision_half", precision_half));
  if (version >= 4) ar(make_nvp("space_active", space_active));
  if (version >= 8) ar(make_nvp("developer", developer));
}

}  // namespace vantrell::states
