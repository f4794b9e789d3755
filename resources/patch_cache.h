#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "framework/shaders/shared/film_damage.h"
#include "gpu/queue.h"
#include "gpu/texture_holder.h"
#include "resources/patch_state.h"

namespace vantrell::impl {

// What a patch texture was made from, compared field by field: the queue, the damage
// type, the image's place in its size group and the image's size.
struct PatchTextureKey {
  QueueHandle queue = nullptr;
  std::uint64_t type_hash = 0;
  std::uint64_t index = 0;
  std::uint64_t bytes = 0;  // length of the encoded file
  std::uint64_t width = 0;
  std::uint64_t height = 0;

  friend bool operator==(const PatchTextureKey&, const PatchTextureKey&) = default;
};

struct PatchTextureKeyHash {
  std::size_t operator()(const PatchTextureKey& key) const noexcept;
};

// The process-wide textures of damage patch images: each image is decoded and uploaded
// once per queue. The lock is never held while decoding or uploading, so two threads may
// prepare one key at once; the later store wins.
class patch_cache {
 public:
  patch_cache() = default;
  patch_cache(const patch_cache&) = delete;
  patch_cache& operator=(const patch_cache&) = delete;

  // The image's texture (full-precision float RGBA at the image's size) on the queue; empty
  // for an empty image, an undecodable one or a runtime error of the GPU layer (each
  // logged but the first). Texture-allocation failures pass to the caller.
  Texture get(QueueHandle queue, const std::shared_ptr<states::PatchImage>& image,
              std::uint64_t index);
  // Drops every texture; holders keep theirs.
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<PatchTextureKey, Texture, PatchTextureKeyHash> textures_;
};

// A frozen patch position: the damage type and the settings that move its patches, whole
// units only, and the patch's slot. Amount, opacity and chromaticity are not part of it.
struct PatchParamsKey {
  std::string id;
  std::uint64_t slot = 0;
  std::int64_t scale = 0;
  std::int64_t size_balance = 0;
  std::int64_t negative_balance = 0;

  PatchParamsKey(const states::PatchState& state, std::uint64_t slot);
  friend bool operator==(const PatchParamsKey&, const PatchParamsKey&) = default;
};

struct PatchParamsKeyHash {
  std::size_t operator()(const PatchParamsKey& key) const noexcept;
};

// While the film damage is frozen: the image index and the placement each patch position
// received first, handed back unchanged on every later frame. Never emptied.
class patch_params_cache {
 public:
  patch_params_cache() = default;
  patch_params_cache(const patch_params_cache&) = delete;
  patch_params_cache& operator=(const patch_params_cache&) = delete;

  // The index stored for the position, or `index`, stored first.
  std::uint64_t get_index(std::uint64_t index, const states::PatchState& state, std::uint64_t slot);
  // The record stored for the position, or `record`, stored first.
  patch_params_t get_params(const patch_params_t& record, const states::PatchState& state,
                            std::uint64_t slot);

 private:
  std::mutex lock_;
  std::unordered_map<PatchParamsKey, patch_params_t, PatchParamsKeyHash> params_;
  std::unordered_map<PatchParamsKey, std::uint64_t, PatchParamsKeyHash> indices_;
};

}  // namespace vantrell::impl

namespace vantrell {

std::shared_ptr<impl::patch_cache> make_patch_cache();
std::shared_ptr<impl::patch_params_cache> make_patch_params_cache();
// The process-wide caches, made on the first call.
std::shared_ptr<impl::patch_cache> get_patch_cache();
std::shared_ptr<impl::patch_params_cache> get_patch_params_cache();

}  // namespace vantrell
