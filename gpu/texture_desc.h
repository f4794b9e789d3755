#pragma once

#include <cstdint>
#include <string>

namespace vantrell {

// Pixel formats of a texture description.
enum PixelFormat : std::uint32_t {
  kPixelFloat = 0,      // float RGBA; half floats on the device when `half` is set
  kPixelFloatFull = 1,  // float RGBA at full precision
  kPixelUInt8 = 2,      // 8-bit RGBA
  kPixelUInt16 = 3,     // 16-bit RGBA
  kPixelUInt32 = 4,     // 32-bit RGBA
};

// Texture types.
enum TextureType : std::uint32_t { kTexture1D = 0, kTexture2D = 1, kTexture3D = 2 };

// Memory flags: the three low bits reach the device as access flags; higher bits only
// distinguish descriptions (the chains' working textures use 8).
enum MemoryFlags : std::uint32_t {
  kMemReadWrite = 1,
  kMemWriteOnly = 2,
  kMemReadOnly = 4,
  kMemWorkTexture = 8,
};

struct TextureDesc {
  std::uint64_t width = 0;
  std::uint64_t height = 1;
  std::uint64_t depth = 1;
  std::uint64_t channels = 4;
  std::uint32_t pixel_format = kPixelFloat;
  std::uint32_t type = kTexture2D;
  std::uint32_t mem_flags = 0;
  bool half = false;  // pixel format 0 stored as half floats
  std::string label;

  // Bytes of one channel as stored on the device.
  std::uint32_t bytes_per_channel() const;
  // width x height x depth x channels x bytes per channel.
  std::uint64_t length() const;

  // Equal when every field but the label is equal.
  friend bool operator==(const TextureDesc& a, const TextureDesc& b) {
    return a.width == b.width && a.height == b.height && a.depth == b.depth &&
           a.channels == b.channels && a.pixel_format == b.pixel_format && a.type == b.type &&
           a.mem_flags == b.mem_flags && a.half == b.half;
  }
};

// A 2D description of the given size (4 channels).
TextureDesc make_texture_desc_2d(std::uint64_t width, std::uint64_t height,
                                 std::uint32_t pixel_format = kPixelFloat, bool half = false,
                                 std::uint32_t mem_flags = 0);

}  // namespace vantrell
