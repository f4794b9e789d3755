#pragma once

#include <cstdint>
#include <vector>

#include "resources/artwork.h"

namespace vantrell::art {

// Image `index` of a gate mask list as a PNG file (RGBA; pHYs; XMP in iTXt): opaque black
// outside the opening, transparent inside, with a soft irregular edge; the colour holds a
// hard-edged white rectangle inside the opening. The empty shape is transparent white.
std::vector<std::uint8_t> gate_mask_png(const MaskArt& art, Shape shape, int index);

// Image `index` of a perforation list as a PNG file: opaque holes with soft edges over a
// transparent strip, black holes for the negative list and white for the positive.
std::vector<std::uint8_t> perforation_png(const PerforationArt& art, bool positive, int index);

}  // namespace vantrell::art
