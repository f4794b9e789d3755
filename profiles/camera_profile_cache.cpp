/*
 * Supplies the shared profile cache with its camera reader and with the step that builds a profile
 * from a document.
 */
#include "profiles/camera_profile_cache.h"

namespace vantrell::impl {

camera_profile_cache::camera_profile_cache(Reader reader)
    : profile_cache(std::move(reader), "Camera") {}

camera_profile_cache& camera_profile_cache::instance() {
  static camera_profile_cache cache;
  return cache;
}

std::shared_ptr<CameraProfile> camera_profile_cache::build(
    QueueHandle queue, const camera::ClutDocument& document, const StreamSpace& space,
    std::int32_t profile_kind, const std::string& /*path*/, const std::string& /*cache_dir*/) const {
  auto profile = std::make_shared<CameraProfile>(queue, space, profile_kind);
  // The returned error goes no further: the profile is handed back with an empty LUT.
  profile->load(document);
  return profile;
}

}  // namespace vantrell::impl
