/*
 * Lays an overlay over the source, using a copy scaled to the destination in advance. The fitting
 * happens when the overlay or the destination is set, not when the kernel runs; run() and setup()
 * only use the result. fitted_from_ and fitted_size_ record what the copy was made from, so that
 * setting the same pair again costs no resampling.
 */
#include "kernels/overlay.h"

#include <algorithm>
#include <cmath>

#include "gpu/arg_list.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/scratch.h"

namespace vantrell {

// For example, a 480 x 540 overlay in a 1920 x 1080 destination has sx 4 and sy 2, so s is 2, the
// fitted size is 960 x 1080 and the offset is (480, 0).
OverlayKernel::Fit OverlayKernel::fit(std::uint64_t W, std::uint64_t H, std::uint64_t w,
                                      std::uint64_t h) {
  const float sx = static_cast<float>(W) / static_cast<float>(w);
  const float sy = static_cast<float>(H) / static_cast<float>(h);
  // sx is not a number when both widths are 0. std::min would then return it, since comparisons
  // with it are false; in the second position such a value is passed over, so sy needs no test.
  const float s = std::isnan(sx) ? sy : std::min(sx, sy);
  Fit f;
  f.width = static_cast<std::uint64_t>(std::floor(static_cast<float>(w) * s));
  f.height = static_cast<std::uint64_t>(std::floor(static_cast<float>(h) * s));
  if (f.width == W) {
    f.offset = {0.0f, (static_cast<float>(H) - static_cast<float>(f.height)) / 2.0f};
  } else {
    f.offset = {(static_cast<float>(W) - static_cast<float>(f.width)) / 2.0f, 0.0f};
  }
  return f;
}

OverlayKernel::OverlayKernel(QueueHandle queue, Texture source, Texture destination,
                             Texture overlay, Options options, int interpolation,
                             bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      interpolation_(interpolation),
      options_(options) {
  // Runs after the base class has stored the destination, so the overlay is fitted to it right
  // away.
  set_overlay(std::move(overlay));
}

OverlayKernel::~OverlayKernel() = default;

void OverlayKernel::set_overlay(Texture overlay) {
  overlay_ = std::move(overlay);
  // Drops the old copy even if no new fit can follow. Clearing the overlay therefore makes the
  // next run a plain copy of the source.
  if (fitted_from_ != overlay_) fitted_overlay_.reset();
  fit_overlay();
}

void OverlayKernel::set_destination(Texture destination) {
  Kernel::set_destination(std::move(destination));
  fit_overlay();
}

// Keeps the previous fitted copy when there is nothing to fit; a fit too small to hold a
// pixel leaves none, a fit at the overlay's own size uses the overlay itself.
void OverlayKernel::fit_overlay() {
  const Texture destination = get_destination();
  if (!destination || !overlay_) return;
  const LaunchSize size = destination->size();
  if (fitted_overlay_ && fitted_from_ == overlay_ && fitted_size_ == size) return;
  fitted_from_ = overlay_;
  fitted_size_ = size;
  const Fit f = fit(destination->get_width(), destination->get_height(), overlay_->get_width(),
                    overlay_->get_height());
  offset_ = f.offset;
  fitted_overlay_.reset();
  if (f.width == 0 || f.height == 0) return;
  // At the overlay's own size the resampling would reproduce every texel.
  if (f.width == overlay_->get_width() && f.height == overlay_->get_height()) {
    fitted_overlay_ = overlay_;
    return;
  }
  // The copy keeps the overlay's other properties, such as its pixel format; only the size
  // changes.
  TextureDesc desc = overlay_->get_desc();
  desc.width = f.width;
  desc.height = f.height;
  fitted_overlay_ = TextureHolder::Make(get_command_queue(), desc);
  ResampleKernel(get_command_queue(), overlay_, fitted_overlay_, interpolation_,
                 get_wait_completed(), kDefaultLibraryPath)
      .process();
}

void OverlayKernel::run(const Texture& target) {
  if (fitted_overlay_) {
    Kernel::run(target);
    return;
  }
  const Texture source = get_source();
  // When source and target are the same texture the picture is already in place, so nothing is
  // copied.
  if (source && target && source != target) copy_texture(*this, get_library_path(), source, target);
}

void OverlayKernel::setup(CommandEncoder& encoder) {
  if (!fitted_overlay_) return;
  const Args a = args();
  ArgList(encoder, 2).texture(fitted_overlay_).f32(a.opacity).flag(a.is_h_flipped)
      .flag(a.is_v_flipped).f32x2(a.offset);
}

std::vector<Texture> OverlayKernel::get_extra_inputs() const {
  if (!fitted_overlay_) return {};
  return {fitted_overlay_};
}

}  // namespace vantrell
