#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "state/serial.h"

namespace vantrell::states {

// Reference to one profile LUT file.
//
// Copying follows one rule: construction (copy or move) takes id_hash as it is, assignment
// (copy or move) recomputes it from the new id. A default reference therefore keeps the
// all-ones id_hash when it is copied into a new record, and gets the hash of the empty text,
// 14695981039346656037, when it is assigned to an existing one. The State and every record that
// holds a reference inherit this: a State built by copy keeps its references' hashes, a State
// assigned over another recomputes them. Profile resolution relies on the assignment form to
// reset a reference.
struct CLutFile {
  static constexpr std::uint64_t kNoHash = std::numeric_limits<std::uint64_t>::max();

  std::string id;
  bool is_exist = false;
  bool normalize = true;
  std::uint64_t id_hash = kNoHash;
  std::string local_path;
  std::string cache_dir_path;
  std::string storage_dir_path;

  CLutFile() = default;
  CLutFile(const CLutFile&) = default;
  CLutFile(CLutFile&&) noexcept = default;
  CLutFile& operator=(const CLutFile& other);
  CLutFile& operator=(CLutFile&& other) noexcept;
  ~CLutFile() = default;

  std::string get_id() const { return id; }
  // storage_dir_path followed by local_path, joined as plain text without a separator.
  std::string get_storage_path() const { return storage_dir_path + local_path; }
  std::string get_cache_dir_path() const { return cache_dir_path; }
  void set_cache_dir_path(std::string path) { cache_dir_path = std::move(path); }
  void set_storage_dir_path(std::string path) { storage_dir_path = std::move(path); }
  // id, its hash and the local path; is_exist and normalize are left alone.
  void set_file(std::string file_id, std::string path);
  // set_file with a profile record's id and local_path (film, print or camera record).
  template <class ProfileRecord>
  void set_profile(const ProfileRecord& profile) {
    set_file(profile.id, profile.local_path);
  }

  // Written without a class version, followed by the hashes of the three paths.
  void save(OutputArchive& ar) const;

  friend bool operator==(const CLutFile&, const CLutFile&) = default;
};

}  // namespace vantrell::states

CEREAL_CLASS_VERSION(vantrell::states::CLutFile, 3)
