/*
 * Turns a camera document's image into a 3D LUT through make_profile_lut and keeps it with the
 * space and kind it was made for.
 */
#include "profiles/camera_profile.h"

#include "profiles/profile_lut.h"

namespace vantrell {

CameraProfile::CameraProfile(QueueHandle queue, const StreamSpace& space,
                             std::int32_t profile_kind, bool wait_completed)
    : Command(queue, wait_completed), space_(space), profile_kind_(profile_kind) {}

Error CameraProfile::load(const camera::ClutDocument& document) {
  auto lut = make_profile_lut(get_command_queue(), document.payload, kLut3D, space_,
                              profile_kind_, get_wait_completed());
  if (!lut) return lut.error();
  // Reached only on success, so a failed load leaves clut_ as it was.
  clut_ = std::move(*lut);
  return {};
}

}  // namespace vantrell
