#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/error.h"
#include "common/expected.h"
#include "gpu/queue.h"
#include "src/profile_files/profile_document.h"
#include "state/stream_space.h"

namespace vantrell::impl {

// What a cached profile was loaded for. Keys are compared member by member, so two
// different combinations never share an entry.
struct ProfileCacheKey {
  std::string path;
  std::string space_id;
  std::int32_t space_type = 0;
  std::int32_t profile_kind = 0;
  QueueHandle queue = nullptr;

  friend bool operator==(const ProfileCacheKey&, const ProfileCacheKey&) = default;
};

struct ProfileCacheKeyHash {
  std::size_t operator()(const ProfileCacheKey& key) const noexcept;
};

// A process-wide cache of profiles loaded from profile files: one profile per file, input
// colour space, kind and command queue, shared by every frame until clear(). One lock
// serialises every operation, loads included.
template <class Profile, class Document>
class profile_cache {
 public:
  // Reads a profile file: (path, payload key, cache folder, bypass the reader's cache).
  using Reader = std::function<nonstd::expected<Document, Error>(
      const std::string&, const Bytes&, const std::string&, bool)>;

  profile_cache(const profile_cache&) = delete;
  profile_cache& operator=(const profile_cache&) = delete;

  // The cached or newly loaded profile; empty when the path is empty, the file does not
  // exist (checked before the lookup, so a deleted file is no longer served), the reader
  // fails, or the kind does not keep the loaded profile. Exceptions of the reader and the
  // GPU layer pass on.
  std::shared_ptr<Profile> get(QueueHandle queue, const std::string& path,
                               const std::string& cache_dir, const Bytes& payload_key,
                               const StreamSpace& space, std::int32_t profile_kind);

  // Drops every entry; holders keep their profiles.
  void clear();

 protected:
  // label names the kind in log lines ("Camera", "Film").
  profile_cache(Reader reader, const char* label);
  virtual ~profile_cache() = default;

  // The profile made from a read document, or empty when it is not to be kept.
  virtual std::shared_ptr<Profile> build(QueueHandle queue, const Document& document,
                                         const StreamSpace& space, std::int32_t profile_kind,
                                         const std::string& path,
                                         const std::string& cache_dir) const = 0;

 private:
  Reader reader_;
  const char* label_;
  std::mutex lock_;
  std::unordered_map<ProfileCacheKey, std::shared_ptr<Profile>, ProfileCacheKeyHash> entries_;
};

}  // namespace vantrell::impl
