#pragma once

#include <cstdint>
#include <memory>

#include "common/error.h"
#include "common/expected.h"
#include "gpu/clut.h"
#include "src/profile_files/profile_document.h"

namespace vantrell {

// One profile LUT image (an encoded square LUT) decoded on the queue and converted to the
// target LUT type at the size the image gives. The square input's error when the image
// cannot be decoded; GPU failures throw.
nonstd::expected<std::shared_ptr<CLutTransform>, Error> make_profile_lut(
    QueueHandle queue, const Bytes& image, int target_type, const StreamSpace& space,
    std::int32_t profile_kind, bool wait_completed);

}  // namespace vantrell
