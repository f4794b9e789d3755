#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrell::app {

// One frame of 8-bit palette indices, rows from the top.
struct GifFrame {
  std::vector<std::uint8_t> indices;
};

// A looping GIF89a animation of equal-sized frames over one 256-colour palette, index 0
// transparent, each frame shown for `delay_cs` hundredths of a second. The image data is
// coded as 9-bit LZW literals with a clear code every 254 pixels (no compression needed).
std::vector<std::uint8_t> encode_gif(int width, int height, const std::array<std::array<std::uint8_t, 3>, 256>& palette,
                                     const std::vector<GifFrame>& frames, int delay_cs);

}  // namespace vantrell::app
