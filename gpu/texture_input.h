#pragma once

#include <cstdint>
#include <vector>

#include "common/error.h"
#include "gpu/command.h"
#include "gpu/texture_holder.h"

namespace vantrell {
namespace impl {

struct TextureInput {
  // The largest width and height accepted.
  static constexpr std::uint32_t kMaxSide = 8192;

  // Decodes a PNG image with its own depth and channels and converts it to RGBA
  // in the pixel format (0 or 1 float, 2 8-bit, 3 16-bit): an 8-bit sample v becomes
  // v / 256, a 16-bit one v / 65536, a 32-bit integer v x 2^-24; floats pass unchanged.
  // Writes the pixels, the size and the channel count of the pixels (4); on failure
  // returns the error and leaves them empty and 0: 400 "Image could not be decoded" (also,
  // before any decoder runs, for bytes that are not a PNG signature and header, and for a
  // header wider or higher than kMaxSide; or a decoder's own text), 300 "Image pixel depth is not supported", 300 "Image channels
  // depth is not supported", 300 for a pixel format it cannot produce.
  static Error load(const std::vector<std::uint8_t>& bytes, std::uint32_t pixel_format,
                    std::vector<std::uint8_t>& pixels, int& width, int& height, int& channels);
};

}  // namespace impl

// An encoded image decoded into a 2D texture of the pixel format.
class TextureInput : public Command {
 public:
  TextureInput(QueueHandle queue, int pixel_format);

  // Empty on success; the texture of an earlier successful load stays on failure.
  // Allocation failures throw texture::memory_exception.
  Error load(const std::vector<std::uint8_t>& bytes);
  // The texture of the last successful load, or empty.
  Texture get_texture() const { return texture_; }

 private:
  std::uint32_t pixel_format_;
  Texture texture_;
};

}  // namespace vantrell
