#pragma once

#include <cstdint>
#include <vector>

#include "gpu/texture_holder.h"

namespace vantrell::testing {

// A full-precision float RGBA texture holding `pixels` (packed rows).
inline Texture upload_pixels(QueueHandle queue, const std::vector<float>& pixels,
                             std::uint64_t width, std::uint64_t height) {
  auto texture =
      TextureHolder::Make(queue, make_texture_desc_2d(width, height, kPixelFloatFull));
  texture->write(pixels.data(), 0);
  return texture;
}

// Every texel of a float RGBA texture, packed.
inline std::vector<float> download_pixels(const Texture& texture) {
  std::vector<float> pixels(texture->get_width() * texture->get_height() *
                            texture->get_depth() * 4);
  texture->read(pixels.data(), 0);
  return pixels;
}

}  // namespace vantrell::testing
