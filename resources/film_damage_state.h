#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "resources/patch_state.h"
#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// Settings of the film damage tool, with one PatchState per damage type.
struct FilmDamageFields {
  bool include = true;  // not written
  bool enabled = false;
  std::int32_t period = 1;
  std::int32_t length = 120;
  bool period_jitter = true;
  bool amount_jitter = true;
  bool freeze = false;
  RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue chromaticity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue total_amount{0.0f, -50.0f, 50.0f, 0.5f, 1.5f};
  std::vector<PatchState> damage_types;
};

// The settings with the lock that guards damage_types and copying.
struct FilmDamage : FilmDamageFields {
  // Never copied or written.
  mutable std::recursive_mutex lock;

  // The defaults, with the default settings of every damage type of the patch repository
  // (dust, hairs, scratches); the first default record builds the repository.
  FilmDamage();
  // The defaults without the repository, then the source's members.
  FilmDamage(const FilmDamage& other);
  // Copies the fields, holding both records' locks.
  FilmDamage& operator=(const FilmDamage& other);

  // The list, read after taking and releasing the lock.
  std::vector<PatchState>& get_damage_types();
  // Replaces the first entry with the same id by a copy of `state`, or appends one.
  void set_damage_type(const PatchState& state);

  void save(OutputArchive& ar, std::uint32_t version) const;
  // "damage_types" keeps the positions of the entries it reads into (surplus entries are
  // removed, missing ones appended with the defaults); "period_jitter" becomes false when
  // the document does not hold it.
  void load(InputArchive& ar, std::uint32_t version);

 private:
  struct NoRepository {};
  explicit FilmDamage(NoRepository) {}
};

}  // namespace vantrell::states

CEREAL_CLASS_VERSION(vantrell::states::FilmDamage, 3)
