#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/expected.h"
#include "src/common/profile/profile_info.h"
#include "src/common/store/database.h"

namespace vantrell::platform::film {

// Store file names inside the film and print LUT folders; both are this class.
inline constexpr const char* kFilmStoreFile = "film_profiles_1_4.db";
inline constexpr const char* kPrintStoreFile = "print_profiles_1_4.db";

// The film (or print-media) profile store. Each write of a profile adds a row and makes it
// the id's only current row (is_actual = 1); older rows stay, not current. Rows keep the
// record's JSON document as MessagePack in `data` and the id's FNV-1a hash bit-cast to a
// signed 64-bit `hash`.
//
// ordered_index: the 0-based rank of a current row's id among the ids of all current rows
// in ascending id order; -1 on rows that are not current. Every write (and opening a
// writable store) rewrites it, so each current row holds a value of 0 or more.
//
// Every operation holds the store's lock.
class ProfileStorage {
 public:
  // name names the store in log lines ("film", "print").
  ProfileStorage(std::string path, std::string name, store::StoreOptions options = {});

  // 604 "Profile db is read only" when the store is read-only, 604 "Profile db is damaged:
  // ..." when the store is corrupt. Otherwise writes a new current row only when the id has
  // no current row, the current row's revision is lower, its data version is below 1110, its
  // is_published differs, or force is set; 400 "Profile db could not be written: ..." when the
  // disk is full or fails, 400 when the database fails otherwise; code 0 otherwise (written or
  // not).
  Error update_profile(const common::profile::ProfileInfo& profile, bool force = false);

  // The current row of that id with the highest revision whose data version is at least
  // db_version (-1: any), published or not; 602 "Film profile has not been found..." when
  // there is none, 604 with the JSON library's text when the row's document is not a record,
  // 400 when the database or the decoding fails (or the store is damaged).
  nonstd::expected<common::profile::ProfileInfo, Error> get_profile(const std::string& id,
                                                                    std::int32_t db_version);

  // Ids of the current rows that are published (any in test mode) and, for a video-only
  // store, video-enabled, in ascending order. The argument is not used. Empty when the
  // database fails.
  std::vector<std::string> get_profiles(std::int32_t unused = -1);

  // ordered_index of the id's current row, or -1 when there is none or the query fails.
  std::int32_t get_profile_index(const std::string& id);

  bool is_read_only() const noexcept { return db_.is_read_only(); }
  bool test_mode() const noexcept { return test_mode_; }
  bool video_only() const noexcept { return video_only_; }
  const std::string& name() const noexcept { return name_; }
  const std::string& path() const noexcept { return db_.path(); }

 private:
  std::mutex mutex_;
  std::string name_;
  bool test_mode_;
  bool video_only_;
  store::Database db_;
};

}  // namespace vantrell::platform::film
