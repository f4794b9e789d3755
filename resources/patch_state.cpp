/*
 * Reads and writes a damage type's settings through one shared field list, so saved and loaded
 * names cannot drift apart, and derives its lookup key from id.
 */
#include "resources/patch_state.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>

#include "common/hash.h"

namespace vantrell::states {
namespace {

template <class Archive, class P>
void serialize_patch(Archive& ar, P& p) {
  using cereal::make_nvp;
  // These names are the stored format; PatchState fields missing here keep their current value on
  // load.
  ar(make_nvp("enabled", p.enabled), make_nvp("id", p.id), make_nvp("name", p.name),
     make_nvp("amount", p.amount), make_nvp("opacity", p.opacity), make_nvp("scale", p.scale),
     make_nvp("size_balance", p.size_balance), make_nvp("negative_balance", p.negative_balance),
     make_nvp("chromaticity", p.chromaticity));
}

}  // namespace

std::uint64_t PatchState::id_hash() const { return fnv1a64(id); }

void PatchState::save(OutputArchive& ar, std::uint32_t) const { serialize_patch(ar, *this); }

void PatchState::load(InputArchive& ar, std::uint32_t) { serialize_patch(ar, *this); }

}  // namespace vantrell::states
