/*
 * Moves RGBA float pixels between images, in host memory or device buffers, and 2D textures, with
 * each constructor carrying out its whole transfer. Rows turns a width, height and row distance
 * into a checked layout that decides which route is open: a straight copy, a kernel working on the
 * caller's own memory, or a staging copy with packed rows. Kernels see packed rows or a pitch in
 * pixels, so padded and bottom-up host images are gathered or scattered on the CPU. Where a kernel
 * uses wrapped host memory, or writes into a device buffer, the queue is finished before the
 * constructor returns.
 */
#include "gpu/image_transfer.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "gpu/arg_list.h"
#include "gpu/backend.h"
#include "gpu/function.h"
#include "gpu/memory_holder.h"

namespace vantrell {
namespace {

// Buffers hold full floats even when `half` is set, since that flag reaches only the texture's
// description and the choice of route.
constexpr std::size_t kPixelBytes = 4 * sizeof(float);

// Rows of an image: `count` rows of `packed` bytes, `stride` bytes apart (0: packed).
struct Rows {
  // Must stay declared before `stride`, whose initialiser reads it when the row distance is 0.
  std::size_t packed;
  std::size_t count;
  std::ptrdiff_t stride;

  // With 4-byte floats a width of 100 gives 1600 packed bytes: a row distance of 0 becomes a
  // stride of 1600, -2048 is accepted as bottom-up, and 1024 throws because rows would overlap.
  Rows(std::size_t width, std::size_t height, std::ptrdiff_t row_bytes)
      : packed(width * kPixelBytes), count(height),
        stride(row_bytes ? row_bytes : static_cast<std::ptrdiff_t>(packed)) {
    const std::size_t magnitude = static_cast<std::size_t>(stride < 0 ? -stride : stride);
    if (magnitude < packed) {
      throw std::runtime_error("Image rows of " + std::to_string(magnitude) +
                               " bytes are shorter than " + std::to_string(width) + " pixels");
    }
  }
  // A negative stride of the packed size is not packed, so bottom-up images take the row-by-row
  // routes.
  bool is_packed() const { return stride == static_cast<std::ptrdiff_t>(packed); }
  // Counts pixels without padding, so it is the size of a staging copy and matches the image's own
  // span only when is_packed().
  std::size_t bytes() const { return packed * count; }
};

// Copies rows between packed memory and strided image memory.
void gather_rows(const Rows& rows, const void* image, void* packed) {
  for (std::size_t y = 0; y < rows.count; ++y) {
    // The row index is made signed before the multiplication so that a negative stride steps
    // backwards: at -1600, row 2 starts 3200 bytes before the image pointer, which addresses row
    // 0.
    std::memcpy(static_cast<std::uint8_t*>(packed) + y * rows.packed,
                static_cast<const std::uint8_t*>(image) + static_cast<std::ptrdiff_t>(y) * rows.stride,
                rows.packed);
  }
}

// The reverse of gather_rows; it writes just the pixel bytes of each row, so padding between the
// image's rows keeps its contents.
void scatter_rows(const Rows& rows, const void* packed, void* image) {
  for (std::size_t y = 0; y < rows.count; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(image) + static_cast<std::ptrdiff_t>(y) * rows.stride,
                static_cast<const std::uint8_t*>(packed) + y * rows.packed, rows.packed);
  }
}

// run_transfer hands the kernel no stride, so padding in a device buffer would be taken for
// pixels.
void require_packed_device_rows(const Rows& rows) {
  if (!rows.is_packed()) throw std::runtime_error("Device image buffers must have packed rows");
}

// Runs a transfer kernel over the texture's size: the buffer then the texture when
// `buffer_first`, else the texture then the buffer.
void run_transfer(QueueHandle queue, const std::string& kernel_name, bool wait,
                  const std::string& library_path, const Texture& texture,
                  const MemoryHolder& buffer, bool buffer_first) {
  Function function(queue, kernel_name, wait, library_path);
  function.execute([&](CommandEncoder& encoder) {
    ArgList args(encoder, 0);
    if (buffer_first) {
      args.buffer(buffer).texture(*texture);
    } else {
      args.texture(*texture).buffer(buffer);
    }
    LaunchSize size = texture->size();
    // These two kernels move four pixels per work item, so the width is rounded up to cover a
    // partial last group: 1921 pixels need 481 items. Any other kernel gets one item per pixel.
    if (kernel_name == kBufferToTextureKernel || kernel_name == kTextureToBufferKernel) {
      size.width = (size.width + kTransferPixelsPerWorkItem - 1) / kTransferPixelsPerWorkItem;
    }
    return size;
  });
}

}  // namespace

Rgba2Texture::Rgba2Texture(QueueHandle queue, const void* pixels, std::size_t width,
                           std::size_t height, std::ptrdiff_t row_bytes, bool buffer_on_device,
                           bool half, const std::string& kernel_name, bool wait_completed,
                           const std::string& library_path)
    : Command(queue, wait_completed) {
  if (!pixels) throw std::runtime_error("No image pixels to copy into a texture");
  const Rows rows(width, height, row_bytes);
  const TextureDesc desc = make_texture_desc_2d(width, height, kPixelFloat, half);
  if (buffer_on_device) require_packed_device_rows(rows);
  // A straight copy can stand in for the plain kernel alone: half precision needs a conversion,
  // and another kernel may change the pixels on the way.
  if (buffer_on_device && !half && kernel_name == kBufferToTextureKernel && !backend().cpu_device(queue)) {
    texture_ = TextureHolder::Make(queue, desc, pixels, true);
    return;
  }
  // From here on the texture starts without pixels and the kernel fills it from whichever buffer
  // is chosen below.
  texture_ = TextureHolder::Make(queue, desc);
  Buffer buffer;
  bool host_wrapped = false;
  if (buffer_on_device) {
    buffer = MemoryHolder::Wrap(queue, const_cast<void*>(pixels), rows.bytes());
  } else if (rows.is_packed() &&
             (buffer = backend().wrap_host(queue, const_cast<void*>(pixels), rows.bytes()))) {
    // A null result from wrap_host leaves this flag false and falls through to the branch that
    // makes a buffer from the pixels.
    host_wrapped = true;  // the kernel reads the host pixels in place
  } else if (rows.is_packed()) {
    buffer = MemoryHolder::Make(queue, pixels, rows.bytes());
  } else {
    std::vector<std::uint8_t> packed(rows.bytes());
    gather_rows(rows, pixels, packed.data());
    buffer = MemoryHolder::Make(queue, packed.data(), packed.size());
  }
  run_transfer(queue, kernel_name, wait_completed, library_path, texture_, *buffer, true);
  // The caller may change or free its pixels once the constructor returns, so the queue is drained
  // here even when wait_completed is false.
  if (host_wrapped) backend().finish(queue);
}

// Negative extents are clamped to 0 before the cast, which would otherwise turn -1 into a huge
// unsigned size.
Image2Texture::Image2Texture(QueueHandle queue, const ofx::image_rect& image,
                             bool buffer_on_device, bool half, const std::string& kernel_name,
                             bool wait_completed, const std::string& library_path)
    : Rgba2Texture(queue, image.pixels, static_cast<std::size_t>(std::max(image.width, 0)),
                   static_cast<std::size_t>(std::max(image.height, 0)), image.row_bytes,
                   buffer_on_device, half, kernel_name, wait_completed, library_path) {}

RgbaFromTexture::RgbaFromTexture(QueueHandle queue, void* pixels, std::size_t width,
                                 std::size_t height, std::ptrdiff_t row_bytes,
                                 const Texture& texture, bool buffer_on_device, bool half,
                                 const std::string& kernel_name, bool wait_completed,
                                 const std::string& library_path)
    : Command(queue, wait_completed) {
  if (!texture) throw std::runtime_error("No texture to copy into the image");
  if (!pixels) throw std::runtime_error("No image pixels to copy the texture into");
  // The image may be larger than the texture; the pixels beyond the texture's width and height are
  // then left alone.
  if (texture->get_width() > width || texture->get_height() > height) {
    throw std::runtime_error("A texture of " + std::to_string(texture->get_width()) + "x" +
                             std::to_string(texture->get_height()) +
                             " does not fit an image of " + std::to_string(width) + "x" +
                             std::to_string(height));
  }
  // The copy covers the texture; the image's own stride separates its rows.
  const Rows rows(static_cast<std::size_t>(texture->get_width()),
                  static_cast<std::size_t>(texture->get_height()),
                  row_bytes ? row_bytes : static_cast<std::ptrdiff_t>(width * kPixelBytes));
  if (buffer_on_device) {
    // The packed size comes from the texture's width but the stride from the image's, so a device
    // image must be exactly as wide as the texture: 64 pixels (1024 bytes) into a 100-pixel image
    // (1600 bytes) throws.
    require_packed_device_rows(rows);
    const Buffer buffer = MemoryHolder::Wrap(queue, pixels, rows.bytes());
    run_transfer(queue, kernel_name, wait_completed, library_path, texture, *buffer, false);
    // Makes the pixels ready on return whatever wait_completed says.
    backend().finish(queue);
    return;
  }
  if (rows.is_packed()) {
    // A null buffer means the memory could not be wrapped, and the routes below take over.
    if (const Buffer host = backend().wrap_host(queue, pixels, rows.bytes())) {
      run_transfer(queue, kernel_name, wait_completed, library_path, texture, *host, false);
      backend().finish(queue);
      return;
    }
  }
  const bool direct = !half && kernel_name == kTextureToBufferKernel;
  // The read takes an unsigned row pitch, so it can skip padding but cannot express bottom-up
  // rows; those are read packed and scattered at the end.
  if (direct && rows.stride > 0) {
    texture->read(pixels, static_cast<std::size_t>(rows.stride));
    return;
  }
  // Fills `out` with rows.bytes() of packed rows, either by reading the texture or by running the
  // kernel into a temporary buffer and reading that back.
  const auto read_packed = [&](void* out) {
    if (direct) {
      texture->read(out, 0);
      return;
    }
    const Buffer buffer = MemoryHolder::Make(queue, nullptr, rows.bytes());
    run_transfer(queue, kernel_name, wait_completed, library_path, texture, *buffer, false);
    buffer->read(out, rows.bytes());
  };
  if (rows.is_packed()) {
    read_packed(pixels);
    return;
  }
  std::vector<std::uint8_t> packed(rows.bytes());
  read_packed(packed.data());
  scatter_rows(rows, packed.data(), pixels);
}

RgbaWindowFromTexture::RgbaWindowFromTexture(QueueHandle queue, void* pixels, std::ptrdiff_t row_bytes,
                                             const Texture& texture, const PixelWindow& window,
                                             bool buffer_on_device, const std::string& library_path)
    : Command(queue, kDefaultWaitCompleted) {
  if (!texture) throw std::runtime_error("No texture to copy into the image");
  if (!pixels) throw std::runtime_error("No image pixels to copy the texture into");
  const std::size_t width = texture->get_width();
  const std::size_t height = texture->get_height();
  // The pixel count is limited because pitch and offset travel to the kernel as 32-bit signed
  // integers, and an offset can come close to width x height.
  if (window.x2 > width || window.y2 > height || width * height > std::size_t{INT_MAX}) {
    throw std::runtime_error("A window up to " + std::to_string(window.x2) + "x" + std::to_string(window.y2) +
                             " does not fit a texture of " + std::to_string(width) + "x" + std::to_string(height));
  }
  // An inverted window has width or height 0 and ends here too, but only after the bounds check
  // above.
  if (window.width() == 0 || window.height() == 0) return;
  // Describes the whole image, which checks the stride against the full width and not just the
  // window's.
  const Rows image(width, height, row_bytes);
  // `pitch` and `offset` count pixels, not bytes: the distance between rows in the buffer and the
  // position of the window's first pixel.
  const auto copy = [&](const MemoryHolder& buffer, std::size_t pitch, std::size_t offset) {
    Function function(queue, kTextureWindowToBufferKernel, kDefaultWaitCompleted, library_path);
    function.execute([&](CommandEncoder& encoder) {
      ArgList(encoder, 0)
          .texture(*texture)
          .buffer(buffer)
          .i32(static_cast<std::int32_t>(window.x1))
          .i32(static_cast<std::int32_t>(window.y1))
          .i32(static_cast<std::int32_t>(window.width()))
          .i32(static_cast<std::int32_t>(window.height()))
          .i32(static_cast<std::int32_t>(pitch))
          .i32(static_cast<std::int32_t>(offset));
      // Rounded up as in run_transfer: a window 10 pixels wide takes 3 work items.
      return LaunchSize{(window.width() + kTransferPixelsPerWorkItem - 1) / kTransferPixelsPerWorkItem,
                        window.height(), 1};
    });
  };
  if (buffer_on_device) {
    require_packed_device_rows(image);
    const Buffer buffer = MemoryHolder::Wrap(queue, pixels, image.bytes());
    // The buffer spans the whole image, so the window is placed by offset: at x1 = 100, y1 = 2 in
    // a 1920-pixel image it starts at pixel 3940.
    copy(*buffer, width, window.y1 * width + window.x1);
    backend().finish(queue);
    return;
  }
  // Host rows go through a buffer of the window alone, then into the window's own bytes.
  const Rows rows(window.width(), window.height(), image.stride);
  const Buffer buffer = MemoryHolder::Make(queue, nullptr, rows.bytes());
  copy(*buffer, window.width(), 0);
  std::vector<std::uint8_t> packed(rows.bytes());
  buffer->read(packed.data(), packed.size());
  // Signed arithmetic again, for bottom-up images: with a stride of -30720, x1 = 100 and y1 = 2
  // give -61440 + 1600 = -59840 bytes from the pixel pointer.
  auto* first = static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(window.y1) * image.stride +
                static_cast<std::ptrdiff_t>(window.x1 * kPixelBytes);
  scatter_rows(rows, packed.data(), first);
}

// A negative extent is clamped to 0 and then fails the size check, unless the texture is empty in
// that direction as well.
ImageFromTexture::ImageFromTexture(QueueHandle queue, const ofx::image_rect& image,
                                   const Texture& texture, bool buffer_on_device, bool half,
                                   const std::string& kernel_name, bool wait_completed,
                                   const std::string& library_path)
    : RgbaFromTexture(queue, image.pixels, static_cast<std::size_t>(std::max(image.width, 0)),
                      static_cast<std::size_t>(std::max(image.height, 0)), image.row_bytes,
                      texture, buffer_on_device, half, kernel_name, wait_completed,
                      library_path) {}

}  // namespace vantrell
