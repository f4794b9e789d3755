#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpu/queue.h"
#include "gpu/texture_desc.h"

namespace vantrell {

class TextureHolder;
using Texture = std::shared_ptr<TextureHolder>;

// Mirror directions of TextureHolder::Flip, as bits.
enum FlipMode : std::uint32_t {
  kFlipNone = 0,
  kFlipLeftRight = 1,
  kFlipTopBottom = 2,
  kFlipBoth = 3,
};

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

  // The device functions of the copies below.
  static constexpr const char* kCropKernel = "kernel_crop";
  static constexpr const char* kFlipKernel = "kernel_flip";
  static constexpr const char* kRotate90Kernel = "kernel_rotate90";

  // A new texture of the same format holding what remains after removing floor(W x left)
  // columns at the left, floor(W x right) at the right, floor(H x top) rows at the top and
  // floor(H x bottom) at the bottom (kCropKernel). Each fraction is clamped to [0, 1];
  // an empty pointer when no column or no row remains.
  static Texture Crop(const Texture& texture, float left, float right, float top, float bottom);
  // A new texture of the same format holding the `width` x `height` texels whose top-left
  // corner is (x, y), the rectangle cut to the texture (kCropKernel); an empty pointer when
  // nothing of it remains.
  static Texture CropPixels(const Texture& texture, std::uint64_t x, std::uint64_t y,
                            std::uint64_t width, std::uint64_t height);
  // A mirrored copy (kFlipKernel).
  static Texture Flip(const Texture& texture, FlipMode mode);
  // A copy turned by 90 degrees (kRotate90Kernel): mode 1 and 2 turn it one way or the
  // other and exchange width and height; any other mode copies it unturned.
  static Texture Rotate90(const Texture& texture, int mode);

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

}  // namespace vantrell
