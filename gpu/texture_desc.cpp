/*
 * Describes a texture's size and storage, and derives its byte count from the pixel format.
 */
#include "gpu/texture_desc.h"

#include <stdexcept>

namespace vantrell {

std::uint32_t TextureDesc::bytes_per_channel() const {
  switch (pixel_format) {
    // `half` matters for this format only: a 1920 x 1080 RGBA texture takes 16,588,800 bytes with
    // it and 33,177,600 without.
    case kPixelFloat: return half ? 2 : 4;
    case kPixelFloatFull: return 4;
    case kPixelUInt8: return 1;
    case kPixelUInt16: return 2;
    case kPixelUInt32: return 4;
    default: throw std::runtime_error("Unknown pixel format " + std::to_string(pixel_format));
  }
}

std::uint64_t TextureDesc::length() const {
  return width * height * depth * channels * bytes_per_channel();
}

// Depth, channels and type keep their defaults of 1, 4 and 2D.
TextureDesc make_texture_desc_2d(std::uint64_t width, std::uint64_t height,
                                 std::uint32_t pixel_format, bool half, std::uint32_t mem_flags) {
  TextureDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pixel_format = pixel_format;
  desc.half = half;
  desc.mem_flags = mem_flags;
  return desc;
}

}  // namespace vantrell
