/*
 * Writes the look records to cereal's JSON archives, reads Grain back, and turns the bloom control
 * into blur radii. Grain's save and load share one helper for the middle of the key list, so both
 * visit the same keys in the same order. Keys added later are gated by the class version that
 * cereal passes in.
 */
#include "state/look.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/array.hpp>

namespace vantrell::states {

namespace {

// The members between "scale" and "resolution_factor", in both directions.
template <class Archive, class G>
void grain_middle(Archive& ar, G& g) {
  // The names are the document's keys; renaming one cuts off stored documents, because cereal's
  // JSON input throws when a named key is absent.
  ar(make_nvp("enabled", g.enabled), make_nvp("canvas_size", g.canvas_size),
     make_nvp("amount", g.amount), make_nvp("shadows", g.shadows), make_nvp("midtones", g.midtones),
     make_nvp("highlights", g.highlights), make_nvp("color", g.color),
     make_nvp("cluster_size", g.cluster_size), make_nvp("rotation", g.rotation),
     make_nvp("is_colored", g.is_colored), make_nvp("is_clustered", g.is_clustered));
}

// Reads a ranged value but keeps only its value.
void load_value_only(InputArchive& ar, const char* name, RangedValue& target) {
  RangedValue read = target;
  // The stored min and max land in the copy and are dropped. A "scale" stored with bounds 0 to 10
  // therefore still ends up with 1 to 48.
  ar(make_nvp(name, read));
  target.value = read.value;
}

}  // namespace

void Grain::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("scale", scale));
  grain_middle(ar, *this);
  if (version >= 2) {
    ar(make_nvp("resolution_factor", resolution_factor),
       make_nvp("resolution_type", resolution_type));
  }
  if (version >= 3) ar(make_nvp("type", type));
}

void Grain::load(InputArchive& ar, std::uint32_t version) {
  *this = Grain{};
  load_value_only(ar, "scale", scale);
  grain_middle(ar, *this);
  // A version 1 document has none of the gated keys, so the reset leaves resolution_factor at 75
  // and both type numbers at 0. Asking for an absent key would throw.
  if (version >= 2) {
    load_value_only(ar, "resolution_factor", resolution_factor);
    ar(make_nvp("resolution_type", resolution_type));
  }
  if (version >= 3) ar(make_nvp("type", type));
}

// At the default of 70 the amount maps to 0.7, which gives 8.4.
float Bloom::Emitter::diffusion_radius() const {
  return RangedValue::map(diffusion_amount) * 12.0f;
}

// Reads the same control as the emitter's diffusion_radius() with three times the factor: the
// default 70 gives 25.2.
float Bloom::blur_radius() const { return RangedValue::map(bloom.diffusion_amount) * 36.0f; }

void Vignette::ScreenPosition::save(OutputArchive& ar) const {
  // cereal writes a std::array without a size tag, so in JSON "coord" becomes an object with the
  // keys value0 and value1, not a JSON array.
  ar(make_nvp("coord", coord), make_nvp("in_progress", in_progress));
}

void Vignette::save(OutputArchive& ar, std::uint32_t) const {
  ar(make_nvp("enabled", enabled), make_nvp("mask_view", mask_view),
     make_nvp("gradient", gradient), make_nvp("exposure", exposure),
     make_nvp("position", position), make_nvp("ratio", ratio), make_nvp("opacity", opacity));
}

}  // namespace vantrell::states
