/*
 * Blends an overlay over a source by adding its own arguments to the launch that Kernel performs.
 * Its answer on neighbour reads, worked out afresh from the current textures, decides whether
 * Kernel detours through a scratch texture when the destination is also an input.
 */
#include "gpu/kernels/blend_kernel.h"

#include <array>

#include "gpu/arg_list.h"

namespace vantrell {
namespace {

Texture white_mask(QueueHandle queue) {
  const std::array<float, 4> white{1.0f, 1.0f, 1.0f, 1.0f};
  return TextureHolder::Make(queue, make_texture_desc_2d(1, 1, kPixelFloatFull), white.data());
}

bool same_size(const Texture& a, const Texture& b) {
  return a->get_width() == b->get_width() && a->get_height() == b->get_height();
}

}  // namespace

// The mask parameter is copied, not moved, because has_mask_ tests it after mask_ is set.
BlendKernel::BlendKernel(QueueHandle queue, Texture source, Texture destination, Texture overlay,
                         Texture mask, float opacity, std::int32_t blending_mode,
                         std::int32_t interpolation_mode, bool wait_completed,
                         std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      overlay_(std::move(overlay)),
      mask_(mask ? mask : white_mask(queue)),
      has_mask_(mask != nullptr),
      opacity_(opacity),
      blending_mode_(blending_mode),
      interpolation_mode_(interpolation_mode) {}

bool BlendKernel::reads_neighbours() const {
  if (interpolation_mode_ == 1) return true;
  const Texture destination = get_destination();
  if (!destination) return false;
  const Texture source = get_source();
  // A size mismatch means resampling: a 960-wide source blended into 1920 pixels mixes adjacent
  // texels even in bilinear mode.
  return (source && !same_size(source, destination)) ||
         (overlay_ && !same_size(overlay_, destination));
}

void BlendKernel::setup(CommandEncoder& encoder) {
  if (!overlay_) return;
  // Starting at 2 relies on both source and destination being bound.
  ArgList(encoder, 2)
      .texture(*overlay_)
      .flag(has_mask_)
      .f32(opacity_)
      .i32(blending_mode_)
      .i32(interpolation_mode_)
      .texture(*mask_);
}

}  // namespace vantrell
