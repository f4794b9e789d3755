/*
 * Converts a film document's images one after another into LUTs of the target type and stores each
 * in the slot of its index.
 */
#include "profiles/film_profile.h"

#include <algorithm>

#include "profiles/profile_lut.h"

namespace vantrell {

FilmProfile::FilmProfile(QueueHandle queue, int target_type, const StreamSpace& space,
                         std::int32_t profile_kind, bool wait_completed)
    : Command(queue, wait_completed), space_(space), profile_kind_(profile_kind),
      target_type_(target_type) {}

Error FilmProfile::load(const film::MlutDocument& document) {
  // A shorter document fills only its own slots and leaves the rest as they were.
  const std::size_t count = std::min(document.payload.size(), kSlots);
  for (std::size_t i = 0; i < count; ++i) {
    auto lut = make_profile_lut(get_command_queue(), document.payload[i], target_type_, space_,
                                profile_kind_, get_wait_completed());
    if (!lut) return lut.error();
    cluts_[i] = std::move(*lut);
  }
  return {};
}

}  // namespace vantrell
