/*
 * Decodes the image into a square input on the queue and builds the transform from it; a decoding
 * error returns before any transform is made.
 */
#include "profiles/profile_lut.h"

namespace vantrell {

nonstd::expected<std::shared_ptr<CLutTransform>, Error> make_profile_lut(
    QueueHandle queue, const Bytes& image, int target_type, const StreamSpace& space,
    std::int32_t profile_kind, bool wait_completed) {
  CLutSquareInput square(queue);
  if (Error error = square.load(image)) return nonstd::make_unexpected(error);
  return std::make_shared<CLutTransform>(queue, square, target_type, 0, &space, profile_kind,
                                         wait_completed, kDefaultLibraryPath);
}

}  // namespace vantrell
