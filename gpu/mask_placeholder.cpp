#include "gpu/mask_placeholder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace vantrell {

Texture mask_placeholder(const Texture& like) {
  if (!like) throw std::runtime_error("mask_placeholder: no texture to take the description of");
  TextureDesc desc = like->get_desc();
  desc.width = 1;
  desc.height = 1;
  desc.depth = 1;
  // One white texel in the stored format: 1.0 as a float or half float, else every bit set
  // (the top of an unsigned normalised format).
  std::array<std::uint8_t, 64> texel{};
  const std::uint32_t bytes = desc.bytes_per_channel();
  const bool floating = desc.pixel_format == kPixelFloat || desc.pixel_format == kPixelFloatFull;
  for (std::uint64_t c = 0; c < desc.channels && (c + 1) * bytes <= texel.size(); ++c) {
    std::uint8_t* channel = texel.data() + c * bytes;
    if (floating && bytes == 4) {
      const float one = 1.0f;
      std::memcpy(channel, &one, 4);
    } else if (floating && bytes == 2) {
      const std::uint16_t one = 0x3C00;
      std::memcpy(channel, &one, 2);
    } else {
      std::memset(channel, 0xFF, bytes);
    }
  }
  return TextureHolder::Make(like->get_command_queue(), desc, texel.data());
}

}  // namespace vantrell
