#pragma once

#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "common/vector_types.h"
#include "gpu/kernel.h"
#include "gpu/overscan_mask.h"
#include "gpu/viewport.h"
#include "state/state.h"

namespace vantrell {

// Darkens or brightens the frame outside an ellipse around a movable centre with a soft
// edge ("kernel_vignette"); in mask view (the record's mask view or a centre drag in
// progress) it shows the ellipse with a hard edge at -3 stops. The region of interest is
// the viewport in the aux slot, else the whole frame. Four pixels per work item.
class VignetteKernel : public Kernel, public OverscanMask {
 public:
  static constexpr const char* kName = "kernel_vignette";

  // Arguments 2 to 14.
  struct Args {
    math::float2 centre;
    float start = 0.0f;
    float end = 0.0f;
    float exposure = 0.0f;
    float ratio = 0.0f;
    float opacity = 0.0f;
    std::int32_t gate_height = 0;
    std::int32_t gate_offset_y = 0;
    std::int32_t gate_border_y = 0;
    std::int32_t gate_left = 0;
    std::int32_t gate_right = 0;
    math::float2 roi_min;
    math::float2 roi_max;
  };

  VignetteKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                 bool wait_completed = kDefaultWaitCompleted,
                 std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { state_ = state; }
  static Args args(const states::Vignette& vignette, std::uint64_t source_width,
                   const Viewport* viewport);
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

 private:
  State state_;
};

}  // namespace vantrell
