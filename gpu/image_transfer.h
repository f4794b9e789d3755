#pragma once

#include <cstddef>
#include <string>

#include "common/defaults.h"
#include "gpu/command.h"
#include "gpu/image_rect.h"
#include "gpu/texture_holder.h"

namespace vantrell {

inline const std::string kBufferToTextureKernel{"kernel_buffer_to_texture"};
inline const std::string kTextureToBufferKernel{"kernel_texture_to_buffer"};
inline const std::string kTextureWindowToBufferKernel{"kernel_texture_window_to_buffer"};
// Pixels along a row one work item of those two moves (other kernels named here move one).
inline constexpr std::size_t kTransferPixelsPerWorkItem = 4;

// Uploads RGBA float pixels into a new 2D texture (pixel format 0, half floats on the
// device when `half` is set). `pixels` is host memory, or the back end's device buffer when
// `buffer_on_device` is set. Host rows are `row_bytes` apart (0: packed, negative:
// bottom-up); device buffers hold packed rows. A device buffer is copied straight into the
// texture when the kernel is "kernel_buffer_to_texture" at full precision on a device other
// than the CPU (Backend::cpu_device, where the kernel runs on every core); otherwise the
// named kernel copies the pixels from a buffer (argument 0) into the texture (argument 1);
// packed host rows are that buffer themselves where the back end wraps host memory.
// Allocation failures throw texture::memory_exception, other failures runtime errors.
class Rgba2Texture : public Command {
 public:
  Rgba2Texture(QueueHandle queue, const void* pixels, std::size_t width, std::size_t height,
               std::ptrdiff_t row_bytes, bool buffer_on_device, bool half,
               const std::string& kernel_name = kBufferToTextureKernel,
               bool wait_completed = kDefaultWaitCompleted,
               const std::string& library_path = kDefaultLibraryPath);

  const Texture& get_texture() const { return texture_; }

 private:
  Texture texture_;
};

class Image2Texture : public Rgba2Texture {
 public:
  Image2Texture(QueueHandle queue, const ofx::image_rect& image, bool buffer_on_device,
                bool half, const std::string& kernel_name = kBufferToTextureKernel,
                bool wait_completed = kDefaultWaitCompleted,
                const std::string& library_path = kDefaultLibraryPath);
};

// Writes a texture's RGBA values as floats into pixels of at least the texture's width and
// height (host memory with rows `row_bytes` apart, or a device buffer of packed rows). The
// named kernel copies the texture (argument 0) into a buffer (argument 1) unless the kernel
// is "kernel_texture_to_buffer" at full precision and the pixels are in host memory, where
// the texture is read back directly; packed host rows the back end wraps (Backend::wrap_host)
// are written by the kernel in place. The pixels are written when the constructor returns.
class RgbaFromTexture : public Command {
 public:
  RgbaFromTexture(QueueHandle queue, void* pixels, std::size_t width, std::size_t height,
                  std::ptrdiff_t row_bytes, const Texture& texture, bool buffer_on_device,
                  bool half, const std::string& kernel_name = kTextureToBufferKernel,
                  bool wait_completed = kDefaultWaitCompleted,
                  const std::string& library_path = kDefaultLibraryPath);
};

class ImageFromTexture : public RgbaFromTexture {
 public:
  ImageFromTexture(QueueHandle queue, const ofx::image_rect& image, const Texture& texture,
                   bool buffer_on_device, bool half,
                   const std::string& kernel_name = kTextureToBufferKernel,
                   bool wait_completed = kDefaultWaitCompleted,
                   const std::string& library_path = kDefaultLibraryPath);
};

// Columns [x1, x2) and rows [y1, y2) of a texture or of an image of its size; row 0 is the row
// at the image's pixel pointer.
struct PixelWindow {
  std::size_t x1 = 0;
  std::size_t y1 = 0;
  std::size_t x2 = 0;
  std::size_t y2 = 0;
  std::size_t width() const { return x2 > x1 ? x2 - x1 : 0; }
  std::size_t height() const { return y2 > y1 ? y2 - y1 : 0; }
};

// Writes only the window of a texture, as RGBA floats, into the same pixels of an image of the
// texture's size (host memory with rows `row_bytes` apart, 0: packed, or a device buffer of
// packed rows); no other pixel of the image is read or written, so windows of one image may be
// written at the same time. Kernel kTextureWindowToBufferKernel; the pixels are written when
// the constructor returns. A window outside the texture is a runtime error.
class RgbaWindowFromTexture : public Command {
 public:
  RgbaWindowFromTexture(QueueHandle queue, void* pixels, std::ptrdiff_t row_bytes, const Texture& texture,
                        const PixelWindow& window, bool buffer_on_device,
                        const std::string& library_path = kDefaultLibraryPath);
};

}  // namespace vantrell
