/*
 * Finds or loads a profile under one lock. get rejects a missing file, looks for an entry with an
 * equal key, and otherwise passes the file through the reader and then the derived class's build.
 * A failure at either step returns an empty pointer and stores nothing, so a later get tries
 * again.
 */
#include "profiles/profile_cache.h"

#include "common/files.h"
#include "common/hash.h"
#include "common/log.h"
#include "profiles/camera_profile.h"
#include "profiles/film_profile.h"

namespace vantrell::impl {

std::size_t ProfileCacheKeyHash::operator()(const ProfileCacheKey& key) const noexcept {
  const auto address = reinterpret_cast<std::uintptr_t>(key.queue);
  // Widening each number to 64 bits gives an array without padding, so equal keys hash equal
  // bytes.
  const std::uint64_t numbers[3] = {static_cast<std::uint64_t>(key.space_type),
                              static_cast<std::uint64_t>(key.profile_kind), address};
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = fnv1a64(key.path);
  // Multiplying between the parts makes their order count, so exchanging path and space_id
  // normally gives another hash.
  hash = hash * kPrime ^ fnv1a64(key.space_id);
  return hash * kPrime ^ fnv1a64(numbers, sizeof numbers);
}

template <class Profile, class Document>
profile_cache<Profile, Document>::profile_cache(Reader reader, const char* label)
    : reader_(std::move(reader)), label_(label) {}

template <class Profile, class Document>
std::shared_ptr<Profile> profile_cache<Profile, Document>::get(
    QueueHandle queue, const std::string& path, const std::string& cache_dir,
    const Bytes& payload_key, const StreamSpace& space, std::int32_t profile_kind) {
  if (path.empty()) return {};
  if (check_file_access(path, kAccessExists)) {
    log(1, " **********  %s Profile Cache error: file %s not found", label_, path.c_str());
    return {};
  }
  // Held through reading and building: a second caller with the same key waits, then finds the
  // entry instead of loading the file again.
  std::lock_guard lock(lock_);
  ProfileCacheKey key{path, space.id, static_cast<std::int32_t>(space.type), profile_kind, queue};
  if (const auto found = entries_.find(key); found != entries_.end()) return found->second;

  auto document = reader_(path, payload_key, cache_dir, false);
  if (!document) {
    log(1, " **********  %s Profile Cache error: %s", label_, document.error().message().c_str());
    return {};
  }
  auto profile = build(queue, *document, space, profile_kind, path, cache_dir);
  if (profile) entries_.emplace(std::move(key), profile);
  return profile;
}

template <class Profile, class Document>
void profile_cache<Profile, Document>::clear() {
  std::lock_guard lock(lock_);
  entries_.clear();
}

// The member definitions are in this source file, so each cached kind needs an explicit
// instantiation here for other sources to link against.
template class profile_cache<CameraProfile, camera::ClutDocument>;
template class profile_cache<FilmProfile, film::MlutDocument>;

}  // namespace vantrell::impl
