#pragma once

#include "profiles/camera_profile.h"
#include "profiles/profile_cache.h"
#include "src/profile_files/clut_reader.h"

namespace vantrell::impl {

// The camera profile cache. A profile whose LUT image cannot be decoded is kept without a
// LUT (its kernel copies its input) until the cache is cleared.
class camera_profile_cache final : public profile_cache<CameraProfile, camera::ClutDocument> {
 public:
  explicit camera_profile_cache(Reader reader = camera::read_clut_file);

  // The process-wide cache, made on first use.
  static camera_profile_cache& instance();

 protected:
  std::shared_ptr<CameraProfile> build(QueueHandle queue, const camera::ClutDocument& document,
                                       const StreamSpace& space, std::int32_t profile_kind,
                                       const std::string& path,
                                       const std::string& cache_dir) const override;
};

}  // namespace vantrell::impl
