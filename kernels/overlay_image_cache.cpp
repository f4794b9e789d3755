/*
 * Serves compiled-in images as textures, decoding each at its first request. The short get
 * overloads fill in index 0 and a default StreamSpace; the last one searches get_table() and
 * passes the entry's bytes to get_image, which keeps results in a map guarded by mutex_. The
 * legend caches supply the table: one image listed under three indices, so each index is decoded
 * and stored separately.
 */
#include "kernels/overlay_image_cache.h"

#include <exception>

#include "gpu/backend.h"
#include "resources/embedded_images.h"

namespace vantrell::overlay {
namespace {

// TextureInput's pixel format option: float RGBA at full precision.
constexpr int kDecodeFormat = 1;

Error decode(TextureInput& input, const std::vector<std::uint8_t>& bytes) {
  return input.load(bytes);
}

}  // namespace

image_table make_image_table(std::initializer_list<image_entry> entries) { return entries; }

// An empty decoder, the default argument, is replaced by decode, so get_image can call decoder_
// without testing it.
image_cache::image_cache(std::uint64_t id, Decoder decoder)
    : id_(id), decoder_(decoder ? std::move(decoder) : Decoder(decode)) {}

image_cache::~image_cache() = default;

Texture image_cache::get(QueueHandle queue) { return get(queue, 0); }

Texture image_cache::get(QueueHandle queue, int index) { return get(queue, index, StreamSpace{}); }

Texture image_cache::get(QueueHandle queue, int index, const StreamSpace& space) {
  for (const image_entry& entry : get_table()) {
    if (entry.index == index) return get_image(queue, index, entry.data, entry.size, space);
  }
  return {};
}

std::size_t image_cache::size() const {
  std::lock_guard lock(mutex_);
  return textures_.size();
}

Texture image_cache::get_image(QueueHandle queue, int index, const std::uint8_t* data,
                               std::size_t size, const StreamSpace& space) {
  if (!data) return {};
  const std::vector<std::uint8_t> bytes(data, data + size);
  // The lock is held through the decode: a second thread asking for the same image waits and then
  // finds the stored entry.
  std::lock_guard lock(mutex_);
  try {
    const Key key{reinterpret_cast<std::uintptr_t>(backend().context_of(queue)), id_, index,
                  static_cast<int>(space.type)};
    if (const auto it = textures_.find(key); it != textures_.end()) {
      return it->second->get_texture();
    }
    auto input = std::make_shared<TextureInput>(queue, kDecodeFormat);
    // Empty bytes are turned away before the decoder runs, and a decode that reports no error must
    // still have produced a texture.
    if (bytes.empty() || decoder_(*input, bytes) || !input->get_texture()) return {};
    textures_.emplace(key, input);
    return input->get_texture();
  } catch (const std::exception&) {
    return {};
  }
}

legend_image_cache::legend_image_cache(std::uint64_t id, art::Legend legend,
                                       const std::string& stem, Decoder decoder)
    : image_cache(id, std::move(decoder)) {
  // The table keeps raw pointers into this vector, so its storage must outlive the cache and must
  // not be reallocated.
  const std::vector<std::uint8_t>& png = legend_image(legend);
  table_ = make_image_table({{0, stem + "_1k", png.data(), png.size()},
                             {1, stem + "_4k", png.data(), png.size()},
                             {2, stem + "_8k", png.data(), png.size()}});
}

false_color_gradient_image::false_color_gradient_image(Decoder decoder)
    : legend_image_cache(kId, art::Legend::gradient, "falsecolor_gradient", std::move(decoder)) {}

false_color_gradient_image& false_color_gradient_image::instance() {
  static false_color_gradient_image cache;
  return cache;
}

false_color_scale_image::false_color_scale_image(Decoder decoder)
    : legend_image_cache(kId, art::Legend::scale, "falsecolor_scale", std::move(decoder)) {}

false_color_scale_image& false_color_scale_image::instance() {
  static false_color_scale_image cache;
  return cache;
}

}  // namespace vantrell::overlay
