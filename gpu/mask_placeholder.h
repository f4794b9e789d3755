#pragma once

#include "gpu/texture_holder.h"

namespace vantrell {

// The mask a kernel binds when the chain has handed it none: a 1x1 white texture with
// `like`'s description (format, type and flags; width and height 1) on its queue. Device
// functions treat a mask not larger than 1x1 as no mask.
Texture mask_placeholder(const Texture& like);

}  // namespace vantrell
