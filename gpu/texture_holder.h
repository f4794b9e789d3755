#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpu/queue.h"
#include "gpu/texture_desc.h"

namespace vantrell {

// A device texture, owned through shared pointers; each back end subclasses it.
class TextureHolder : public std::enable_shared_from_this<TextureHolder> {
 public:
  TextureHolder(QueueHandle queue, TextureDesc desc);
  virtual ~TextureHolder();
  TextureHolder(const TextureHolder&) = delete;
  TextureHolder& operator=(const TextureHolder&) = delete;

  // A new texture of the description on the queue's device. `initial` is copied from
  // device memory when `initial_on_device` is set, else from host memory. Allocation
  // failures throw texture::memory_exception; a bad size or format a runtime error.
  static std::shared_ptr<TextureHolder> Make(QueueHandle queue, const TextureDesc& desc,
                                             const void* initial = nullptr,
                                             bool initial_on_device = false);

  QueueHandle get_command_queue() const { return queue_; }
  virtual TextureDesc get_desc() const { return desc_; }
  virtual std::uint64_t get_length() const { return desc_.length(); }
  std::uint64_t get_width() const { return desc_.width; }
  std::uint64_t get_height() const { return desc_.height; }
  std::uint64_t get_depth() const { return desc_.depth; }
  // The launch that covers every texel.
  LaunchSize size() const;

  // Whole-texture copies from and to host memory in the stored pixel format; rows are
  // `row_bytes` apart (0: packed). Both complete before they return.
  virtual void write(const void* host, std::size_t row_bytes) = 0;
  virtual void read(void* host, std::size_t row_bytes) const = 0;

 protected:
  QueueHandle queue_;
  TextureDesc desc_;
};

using Texture = std::shared_ptr<TextureHolder>;

}  // namespace vantrell
