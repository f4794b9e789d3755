/*
 * Turns the vignette settings into the kernel's arguments. args is a static calculation from the
 * settings, the source width and an optional viewport; setup feeds it the current state and
 * textures and binds the result in the kernel's order.
 */
#include "kernels/vignette.h"

#include <cmath>
#include <limits>

#include "gpu/arg_list.h"

namespace vantrell {

VignetteKernel::VignetteKernel(QueueHandle queue, const State& state, Texture source,
                               Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

VignetteKernel::Args VignetteKernel::args(const states::Vignette& vignette,
                                          std::uint64_t source_width, const Viewport* viewport) {
  const bool mask_mode = vignette.mask_view.mode || vignette.position.in_progress;
  RangedValue feather = vignette.gradient[1];
  // The feather is lowered on a local copy before mapping, so mask view gets its hard edge and the
  // stored setting stays as it was.
  if (mask_mode) feather.value = feather.in_min;
  const float g = RangedValue::map(vignette.gradient[0]);
  const float f = RangedValue::map(feather);
  Args a;
  // The edge spans the feather on both sides of the gradient: 0.5 with feather 0.2 runs from 0.3
  // to 0.7. A feather near zero gets small fixed offsets instead, so start and end never coincide.
  if (std::fabs(f) > std::numeric_limits<float>::epsilon()) {
    a.start = g - f;
    a.end = g + f;
  } else {
    a.start = g - 0.0001f;
    a.end = g + 0.001f;
  }
  // Moves the centre from [-1, 1] to [0, 1]: -1 gives 0 and 0 gives 0.5.
  a.centre = {(vignette.position.coord[0] + 1.0f) * 0.5f,
              (vignette.position.coord[1] + 1.0f) * 0.5f};
  a.roi_min = {0.0f, 0.0f};
  a.roi_max = {1.0f, 1.0f};
  if (viewport) {
    a.roi_min = viewport->origin;
    a.roi_max = {viewport->origin.x() + viewport->size.x(),
                 viewport->origin.y() + viewport->size.y()};
  }
  a.exposure = mask_mode ? -3.0f : vignette.exposure.value;
  a.opacity = mask_mode ? 1.0f : RangedValue::map(vignette.opacity);
  // Recentres the mapped ratio around zero: 0.5 gives 0 and 0.75 gives 0.5.
  a.ratio = (RangedValue::map(vignette.ratio) - 0.5f) * 2.0f;
  a.gate_right = static_cast<std::int32_t>(source_width);
  return a;
}

void VignetteKernel::setup(CommandEncoder& encoder) {
  const ViewportPtr viewport = get_aux_texture();
  const Args a = args(state_.vignette_options, get_source()->get_width(), viewport.get());
  ArgList(encoder, 2)
      .f32x2(a.centre)
      .f32(a.start)
      .f32(a.end)
      .f32(a.exposure)
      .f32(a.ratio)
      .f32(a.opacity)
      .i32(a.gate_height)
      .i32(a.gate_offset_y)
      .i32(a.gate_border_y)
      .i32(a.gate_left)
      .i32(a.gate_right)
      .f32x2(a.roi_min)
      .f32x2(a.roi_max);
}

}  // namespace vantrell
