/*
 * Fills a film damage record from the patch repository, copies it between records and converts it
 * to and from an archive. Copying, saving, loading and replacing an entry hold the record's lock
 * throughout, and the archive version decides which of the newer members are written or read.
 */
#include "resources/film_damage_state.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/vector.hpp>

#include "resources/patch_repository.h"

namespace vantrell::states {

using cereal::make_nvp;

namespace {

// The members before "period_jitter" and "damage_types", in both directions.
template <class Archive, class D>
void leading_members(Archive& ar, D& d) {
  ar(make_nvp("enabled", d.enabled), make_nvp("opacity", d.opacity),
     make_nvp("chromaticity", d.chromaticity), make_nvp("total_amount", d.total_amount),
     make_nvp("period", d.period), make_nvp("length", d.length));
}

}  // namespace

FilmDamage::FilmDamage() {
  const auto repo = get_patch_repo();
  for (const std::uint64_t id : repo->list({})) {
    if (const auto bundle = repo->find(id)) damage_types.push_back(bundle->get_state());
  }
}

// Delegating to NoRepository starts with an empty damage_types, so copying a record does not query
// the repository.
FilmDamage::FilmDamage(const FilmDamage& other) : FilmDamage(NoRepository{}) { *this = other; }

FilmDamage& FilmDamage::operator=(const FilmDamage& other) {
  // scoped_lock avoids a deadlock when two threads assign in opposite directions; as the mutexes
  // are recursive, self-assignment can take the same one twice.
  const std::scoped_lock both(lock, other.lock);
  FilmDamageFields::operator=(other);
  return *this;
}

std::vector<PatchState>& FilmDamage::get_damage_types() {
  { const std::lock_guard guard(lock); }
  return damage_types;
}

void FilmDamage::set_damage_type(const PatchState& state) {
  const std::lock_guard guard(lock);
  for (PatchState& entry : damage_types) {
    if (entry.id == state.id) {
      entry = state;
      return;
    }
  }
  // Appending may reallocate the vector, which invalidates references to its entries obtained
  // through get_damage_types.
  damage_types.push_back(state);
}

void FilmDamage::save(OutputArchive& ar, std::uint32_t version) const {
  const std::lock_guard guard(lock);
  leading_members(ar, *this);
  ar(make_nvp("period_jitter", period_jitter), make_nvp("damage_types", damage_types));
  if (version >= 2) ar(make_nvp("amount_jitter", amount_jitter));
  if (version >= 3) ar(make_nvp("freeze", freeze));
}

void FilmDamage::load(InputArchive& ar, std::uint32_t version) {
  const std::lock_guard guard(lock);
  leading_members(ar, *this);
  ar(make_nvp("damage_types", damage_types));
  // A version 1 document leaves amount_jitter and freeze as they were; version 2 supplies
  // amount_jitter only.
  if (version > 1) ar(make_nvp("amount_jitter", amount_jitter));
  if (version > 2) ar(make_nvp("freeze", freeze));
  // Read last, so everything else is already loaded if the lookup throws.
  try {
    ar(make_nvp("period_jitter", period_jitter));
  } catch (const cereal::Exception&) {
    period_jitter = false;
  }
}

}  // namespace vantrell::states
