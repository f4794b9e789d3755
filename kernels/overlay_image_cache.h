#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/error.h"
#include "gpu/texture_input.h"
#include "resources/artwork.h"
#include "state/stream_space.h"

namespace vantrell::overlay {

// A compiled-in image of a cache's table.
struct image_entry {
  int index = 0;
  std::string name;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
using image_table = std::vector<image_entry>;

image_table make_image_table(std::initializer_list<image_entry> entries);

// Compiled-in images served as textures, decoded once per context (the queue's, through
// Backend::context_of), image, index and colour-space type, and kept until the process
// ends. A failed decode stores nothing, so the next request tries again.
class image_cache {
 public:
  // Decodes the bytes into the TextureInput; the seam that tests count.
  using Decoder = std::function<Error(TextureInput&, const std::vector<std::uint8_t>&)>;

  explicit image_cache(std::uint64_t id, Decoder decoder = {});
  virtual ~image_cache();
  image_cache(const image_cache&) = delete;
  image_cache& operator=(const image_cache&) = delete;

  virtual const image_table& get_table() const = 0;

  Texture get(QueueHandle queue);
  Texture get(QueueHandle queue, int index);
  // The texture of the first table entry with the index, or empty when there is none or it
  // cannot be decoded.
  virtual Texture get(QueueHandle queue, int index, const StreamSpace& space);

  std::uint64_t get_id() const { return id_; }
  // The number of decoded textures stored.
  std::size_t size() const;

 protected:
  Texture get_image(QueueHandle queue, int index, const std::uint8_t* data, std::size_t size,
                    const StreamSpace& space);

 private:
  struct Key {
    std::uintptr_t context;
    std::uint64_t id;
    int index;
    int space_type;
    friend auto operator<=>(const Key&, const Key&) = default;
  };

  // Each stored texture keeps its context alive, so no key's context handle is reused.
  std::map<Key, std::shared_ptr<TextureInput>> textures_;
  mutable std::mutex mutex_;
  std::uint64_t id_;
  Decoder decoder_;
};

// A cache whose three entries (1k, 4k, 8k) all hold one embedded legend image.
class legend_image_cache : public image_cache {
 public:
  const image_table& get_table() const override { return table_; }

 protected:
  legend_image_cache(std::uint64_t id, art::Legend legend, const std::string& stem,
                     Decoder decoder);

 private:
  image_table table_;
};

// The false-colour ramp: "falsecolor_gradient_1k", "_4k" and "_8k".
class false_color_gradient_image final : public legend_image_cache {
 public:
  static constexpr std::uint64_t kId = 3;
  explicit false_color_gradient_image(Decoder decoder = {});
  static false_color_gradient_image& instance();
};

// The false-colour scale panel: "falsecolor_scale_1k", "_4k" and "_8k".
class false_color_scale_image final : public legend_image_cache {
 public:
  static constexpr std::uint64_t kId = 2;
  explicit false_color_scale_image(Decoder decoder = {});
  static false_color_scale_image& instance();
};

}  // namespace vantrell::overlay
