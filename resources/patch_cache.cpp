/*
 * Holds two caches for film damage: textures decoded from patch images, and the image index and
 * placement a patch got first while the damage is frozen. A texture lookup that misses decodes
 * outside the lock and stores only successes. The frozen values are stored on the first request
 * for a key and win over whatever later callers pass in.
 */
#include "resources/patch_cache.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "common/hash.h"
#include "common/log.h"
#include "gpu/memory_exception.h"
#include "resources/cache_key.h"
#include "resources/image_texture.h"

namespace vantrell::impl {
namespace {

constexpr const char* kExceptionLine = " **** patch_cache PATCH cache exception: %s";

// Truncates toward zero, so 49.2 and 49.9 both give 49 and moving a setting within one unit keeps
// the frozen patch.
std::int64_t whole(float value) { return static_cast<std::int64_t>(std::trunc(value)); }

template <class Map, class Value>
Value first_stored(std::mutex& lock, Map& map, typename Map::key_type key, const Value& value) {
  std::lock_guard guard(lock);
  // try_emplace leaves an existing entry alone; the returned copy is made before the guard
  // releases the lock.
  return map.try_emplace(std::move(key), value).first->second;
}

}  // namespace

std::size_t PatchTextureKeyHash::operator()(const PatchTextureKey& key) const noexcept {
  return hash_key_fields(key.queue, key.type_hash, key.index, key.bytes, key.width, key.height);
}

Texture patch_cache::get(QueueHandle queue, const std::shared_ptr<states::PatchImage>& image,
                         std::uint64_t index) {
  if (!image || image->data.empty()) return nullptr;
  try {
    const PatchTextureKey key{queue, image->type_hash, index, image->data.size(),
                              image->width, image->height};
    {
      std::lock_guard guard(lock_);
      if (const auto found = textures_.find(key); found != textures_.end()) return found->second;
    }
    Texture texture = decode_image_texture(queue, image->data, " **** patch_cache PATCH cache");
    // Failures are not stored, so the next request decodes and logs again.
    if (!texture) return nullptr;
    std::lock_guard guard(lock_);
    // If another thread stored this key meanwhile, this texture replaces it in the map, and each
    // caller keeps the one it got.
    textures_[key] = texture;
    return texture;
  } catch (const texture::memory_exception&) {
    // Listed first because the handlers below would swallow an allocation failure.
    throw;
  } catch (const std::runtime_error& e) {
    log(1, kExceptionLine, e.what());
  } catch (...) {
    log(1, kExceptionLine, "unknown error");
  }
  return nullptr;
}

void patch_cache::clear() {
  std::lock_guard guard(lock_);
  textures_.clear();
}

std::size_t patch_cache::size() const {
  std::lock_guard guard(lock_);
  return textures_.size();
}

PatchParamsKey::PatchParamsKey(const states::PatchState& state, std::uint64_t slot)
    : id(state.id),
      slot(slot),
      scale(whole(state.scale.value)),
      size_balance(whole(state.size_balance.value)),
      negative_balance(whole(state.negative_balance.value)) {}

std::size_t PatchParamsKeyHash::operator()(const PatchParamsKey& key) const noexcept {
  return hash_key_fields(fnv1a64(key.id), key.slot, key.scale, key.size_balance,
                         key.negative_balance);
}

std::uint64_t patch_params_cache::get_index(std::uint64_t index, const states::PatchState& state,
                                            std::uint64_t slot) {
  // A first call with 7 stores 7; a later call with 9 for the same key gets 7.
  return first_stored(lock_, indices_, PatchParamsKey(state, slot), index);
}

patch_params_t patch_params_cache::get_params(const patch_params_t& record,
                                              const states::PatchState& state,
                                              std::uint64_t slot) {
  return first_stored(lock_, params_, PatchParamsKey(state, slot), record);
}

}  // namespace vantrell::impl

namespace vantrell {

std::shared_ptr<impl::patch_cache> make_patch_cache() { return std::make_shared<impl::patch_cache>(); }

std::shared_ptr<impl::patch_params_cache> make_patch_params_cache() {
  return std::make_shared<impl::patch_params_cache>();
}

std::shared_ptr<impl::patch_cache> get_patch_cache() {
  // Initialisation of a local static is thread-safe, so concurrent first calls share one cache;
  // make_patch_cache gives a separate one.
  static const std::shared_ptr<impl::patch_cache> cache = make_patch_cache();
  return cache;
}

std::shared_ptr<impl::patch_params_cache> get_patch_params_cache() {
  static const std::shared_ptr<impl::patch_params_cache> cache = make_patch_params_cache();
  return cache;
}

}  // namespace vantrell
