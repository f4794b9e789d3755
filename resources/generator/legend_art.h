#pragma once

#include <cstdint>
#include <vector>

#include "resources/artwork.h"

namespace vantrell::art {

// A false-colour legend as a PNG file (8-bit RGBA, kLegendWidth x kLegendHeight), laid out
// as resources/artwork.h says: the grey ramp, or the scale panel with its numbers and ticks.
std::vector<std::uint8_t> legend_png(Legend legend);

}  // namespace vantrell::art
