#pragma once

#include <cstdint>
#include <vector>

#include "gpu/queue.h"
#include "gpu/texture_holder.h"

namespace vantrell::impl {

// An encoded image decoded into a full-precision float RGBA texture on the queue, or empty
// when it cannot be decoded; the decoder's message is then logged after `log_prefix`.
// Texture-allocation failures pass to the caller.
Texture decode_image_texture(QueueHandle queue, const std::vector<std::uint8_t>& bytes,
                             const char* log_prefix);

}  // namespace vantrell::impl
