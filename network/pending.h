#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/error.h"

namespace vantrell::network {

// The listed profiles that are new or changed, in list order, against the store's rows of
// the data version 1110 (get_profile) and file_error, the Error of reading an id's file.
// A profile is skipped when video is disabled. A new one (none stored, or any Error of the
// lookup) is pending when listed as published or in test mode (then as published), or
// else only with keep_new_unpublished. A stored one whose file cannot be read is pending
// as listed; otherwise when the stored revision is lower, the published flags differ, or
// both are unpublished in test mode, then published when listed so or in test mode.
template <class Info, class Store>
std::vector<Info> pending_profiles(const std::vector<Info>& listed, Store& store,
                                   const std::function<Error(const std::string&)>& file_error,
                                   bool test_mode, bool keep_new_unpublished) {
  std::vector<Info> pending;
  for (Info entry : listed) {
    if (!entry.is_video_enabled) continue;
    const auto stored = store.get_profile(entry.id, 1110);
    if (!stored) {
      if (!entry.is_published && !test_mode && !keep_new_unpublished) continue;
      entry.is_published = entry.is_published || test_mode;
    } else if (!file_error(entry.id)) {
      const bool changed = stored->revision < entry.revision ||
                           stored->is_published != entry.is_published ||
                           (!stored->is_published && !entry.is_published && test_mode);
      if (!changed) continue;
      entry.is_published = entry.is_published || test_mode;
    }
    pending.push_back(std::move(entry));
  }
  return pending;
}

}  // namespace vantrell::network
