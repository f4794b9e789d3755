#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantrell::ofx {

// One host image fetched from a clip: the image handle (type-erased, so that the GPU layer
// does not depend on the OFX layer), its bounds in pixels and its RGBA float pixels.
// All zero for no image.
struct image_rect {
  std::shared_ptr<void> image;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  std::int32_t width = 0;   // x2 - x1
  std::int32_t height = 0;  // y2 - y1
  void* pixels = nullptr;
  // Bytes from one row to the next; may be negative (rows stored bottom-up), 0 for packed
  // rows of width x 4 floats.
  std::ptrdiff_t row_bytes = 0;

  image_rect() = default;
  image_rect(std::shared_ptr<void> image, std::int32_t x1, std::int32_t y1, std::int32_t x2,
             std::int32_t y2, void* pixels, std::ptrdiff_t row_bytes = 0)
      : image(std::move(image)), x1(x1), y1(y1), x2(x2), y2(y2), width(x2 - x1),
        height(y2 - y1), pixels(pixels), row_bytes(row_bytes) {}
};

}  // namespace vantrell::ofx
