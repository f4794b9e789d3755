#pragma once

#include <cstdint>
#include <memory>

#include "common/defaults.h"
#include "common/error.h"
#include "gpu/clut.h"
#include "gpu/command.h"
#include "src/profile_files/clut_reader.h"
#include "state/stream_space.h"

namespace vantrell {

// A camera profile file's LUT image as one device-resident 3D LUT. Made and loaded once by
// the camera profile cache, then only read.
class CameraProfile : public Command {
 public:
  CameraProfile(QueueHandle queue, const StreamSpace& space, std::int32_t profile_kind,
                bool wait_completed = kDefaultWaitCompleted);
  ~CameraProfile() override = default;

  // Builds the 3D LUT from the document's LUT image. The image's decoding error leaves the
  // profile without a LUT; GPU failures throw.
  Error load(const camera::ClutDocument& document);

  // The LUT, empty until a load succeeded.
  const std::shared_ptr<CLutTransform>& get_clut() const { return clut_; }
  const StreamSpace& get_space() const { return space_; }
  std::int32_t get_profile_kind() const { return profile_kind_; }

 private:
  StreamSpace space_;
  std::int32_t profile_kind_;
  std::shared_ptr<CLutTransform> clut_;
};

}  // namespace vantrell
