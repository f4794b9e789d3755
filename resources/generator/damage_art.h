#pragma once

#include <cstdint>
#include <vector>

#include "resources/artwork.h"

namespace vantrell::art {

// Image `index` (the position in its list) of a damage list, drawn at the block's size, as
// a PNG file (8-bit RGB, one tEXt chunk): white damage on black with soft edges and a dark
// margin, the shape centred. Dust: one irregular speck (solid, holed, a ring or a few
// fragments). Hairs: one thin curved fibre, at times kinked, looped or frayed. Scratches:
// one roughly vertical line along the tall axis, at times broken, dotted or studded.
std::vector<std::uint8_t> damage_png(Damage damage, const DamageBlock& block, int index);

}  // namespace vantrell::art
