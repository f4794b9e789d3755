#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "src/common/profile/profile_info.h"
#include "src/film/profile_storage.h"

namespace vantrell::ofx {

// One print choice and the switches it sets in the effect state.
struct PrintProfileEntry {
  std::string id;
  std::string caption;
  // The profile file's local path below the storage root; empty for built-in entries.
  std::string path;
  // FNV-1a of id.
  std::uint64_t id_hash = 0;
  bool is_builtin = false;
  bool compensate_paper = false;
  bool normalize = false;
  bool iso_index_enabled = false;
  bool cineon_print_space = false;
  bool use_storage_dir = false;

  friend bool operator==(const PrintProfileEntry&, const PrintProfileEntry&) = default;
};

// The print choices: "Linear", "Cineon Film Log", the stored print profiles in store order,
// "Kodak Endura Glossy Paper". Readers get copies; every change replaces the whole list
// under the lock, and a reload builds its list aside first, so no reader sees a half-built
// list.
class PrintProfileList {
 public:
  // Starts with the built-in entries.
  PrintProfileList();
  PrintProfileList(const PrintProfileList&) = delete;
  PrintProfileList& operator=(const PrintProfileList&) = delete;

  // A copy of the entries in display order.
  std::vector<PrintProfileEntry> entries() const;

  // Resets the list to the three built-in entries.
  void add_builtin_profiles();
  // Adds a stored print profile just before the last entry (appends to an empty list). A
  // profile whose local path would leave the storage root (is_safe_local_path) is left out;
  // false then.
  bool add_profile(const common::profile::ProfileInfo& profile);

  // When the store lists at least one profile: the built-in entries with every listed
  // profile that the store gives back, in store order, replacing the list at once.
  // Otherwise the list stays as it is. Returns how many stored profiles it put in.
  std::size_t reload(platform::film::ProfileStorage& store);

  static std::vector<PrintProfileEntry> builtin_entries();

 private:
  mutable std::mutex mutex_;
  std::vector<PrintProfileEntry> entries_;
};

// The process-wide list, made on first use.
PrintProfileList& get_print_profile_list();

}  // namespace vantrell::ofx
