/*
 * Holds the print choices as one vector behind a mutex. Stored profiles go in through
 * insert_profile, which checks their local path and keeps the closing built-in entry last.
 * add_builtin_profiles and reload prepare a new vector and swap it in, while add_profile edits the
 * current one with the lock held. Print profile resolution works on the copy that entries()
 * returns.
 */
#include "profiles/print_profile_list.h"

#include <utility>

#include "common/hash.h"
#include "common/log.h"
#include "src/container/local_path.h"

namespace vantrell::ofx {
namespace {

PrintProfileEntry builtin(std::string id, std::string caption, bool compensate_paper,
                          bool normalize, bool cineon_print_space) {
  PrintProfileEntry entry;
  // Hashed before the move on the next line, which leaves id with unspecified content.
  entry.id_hash = fnv1a64(id);
  entry.id = std::move(id);
  entry.caption = std::move(caption);
  entry.is_builtin = true;
  entry.compensate_paper = compensate_paper;
  entry.normalize = normalize;
  entry.cineon_print_space = cineon_print_space;
  entry.use_storage_dir = true;
  return entry;
}

// Inserts the stored profile's entry before the last one; false for an unsafe local path.
bool insert_profile(std::vector<PrintProfileEntry>& entries,
                    const common::profile::ProfileInfo& profile) {
  if (!is_safe_local_path(profile.local_path)) {
    log(1, " **** PrintProfileList: profile %s has an unsafe local path", profile.id.c_str());
    return false;
  }
  PrintProfileEntry entry;
  entry.id = profile.id;
  entry.caption = profile.caption;
  entry.path = profile.local_path;
  entry.id_hash = fnv1a64(profile.id);
  entry.compensate_paper = true;
  entry.iso_index_enabled = true;
  entry.use_storage_dir = true;
  // With the built-in entries in place, adding A and then B puts them at indexes 2 and 3, giving
  // Linear, Cineon, A, B, Endura. An empty vector has no last entry to step back to, so there the
  // entry goes to end().
  const auto at = entries.empty() ? entries.end() : entries.end() - 1;
  entries.insert(at, std::move(entry));
  return true;
}

}  // namespace

std::vector<PrintProfileEntry> PrintProfileList::builtin_entries() {
  return {builtin("linear", "Linear", false, true, false),
          builtin("cineon:film-log", "Cineon Film Log", true, false, true),
          builtin("kodak:endura-glossy:paper", "Kodak Endura Glossy Paper", false, false, false)};
}

PrintProfileList::PrintProfileList() : entries_(builtin_entries()) {}

std::vector<PrintProfileEntry> PrintProfileList::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void PrintProfileList::add_builtin_profiles() {
  auto entries = builtin_entries();
  std::lock_guard lock(mutex_);
  entries_.swap(entries);
}

bool PrintProfileList::add_profile(const common::profile::ProfileInfo& profile) {
  std::lock_guard lock(mutex_);
  return insert_profile(entries_, profile);
}

std::size_t PrintProfileList::reload(platform::film::ProfileStorage& store) {
  const std::vector<std::string> ids = store.get_profiles();
  if (ids.empty()) return 0;
  auto entries = builtin_entries();
  std::size_t added = 0;
  for (const std::string& id : ids) {
    // An id whose record cannot be fetched or whose path is refused is skipped without ending the
    // reload: three ids with one refused return 2.
    if (auto profile = store.get_profile(id, -1); profile && insert_profile(entries, *profile)) ++added;
  }
  // Locked only now, so readers do not wait for the store calls above. The old vector is freed
  // after the unlock, because entries was declared before the lock.
  std::lock_guard lock(mutex_);
  entries_.swap(entries);
  return added;
}

PrintProfileList& get_print_profile_list() {
  static PrintProfileList list;
  return list;
}

}  // namespace vantrell::ofx
