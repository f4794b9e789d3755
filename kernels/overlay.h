#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "common/vector_types.h"
#include "gpu/kernel.h"

namespace vantrell {

// Lays an overlay image with alpha over the source (framework/shaders/shared/overlay.h): a
// copy of the overlay fitted into the destination, centred along the axis it does not fill,
// blended by the overlay's alpha and a global opacity. Without a fitted overlay (none set,
// no destination yet, or a failed decode upstream) process() copies the source into the
// destination.
class OverlayKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_overlay_image";

  struct Options {
    float opacity = 1.0f;
    bool is_h_flipped = false;
    bool is_v_flipped = false;
  };

  // The fitted size and the pixel offset of its first pixel in the destination.
  struct Fit {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    math::float2 offset;
  };
  // An overlay of w x h fitted into W x H: scale s = min(W / w, H / h) in single precision,
  // size floor(w s) x floor(h s), offset (0, (H - h') / 2) when w' = W, else
  // ((W - w') / 2, 0).
  static Fit fit(std::uint64_t W, std::uint64_t H, std::uint64_t w, std::uint64_t h);

  // Arguments 3 to 6 (argument 2 is the fitted overlay).
  struct Args {
    float opacity;
    bool is_h_flipped;
    bool is_v_flipped;
    math::float2 offset;
  };
  Args args() const { return {options_.opacity, options_.is_h_flipped, options_.is_v_flipped, offset_}; }

  // `interpolation` is a ResampleKernel mode (0 bilinear, 1 bicubic, 2 smooth bicubic, 3 box).
  OverlayKernel(QueueHandle queue, Texture source, Texture destination, Texture overlay,
                Options options, int interpolation, bool wait_completed = kDefaultWaitCompleted,
                std::string library_path = kDefaultLibraryPath);
  ~OverlayKernel() override;

  // Stores the overlay and fits it to the destination, if there is one. A fitted copy of
  // the same overlay at the same destination size is kept rather than made again.
  void set_overlay(Texture overlay);
  // Stores the destination and fits the overlay to it, if there is one.
  void set_destination(Texture destination) override;

  Texture get_overlay() const { return overlay_; }
  Texture get_fitted_overlay() const { return fitted_overlay_; }

  void setup(CommandEncoder& encoder) override;
  // The source is read only at the texel written; the fitted overlay, read elsewhere, is
  // this kernel's own texture and never a destination.
  std::vector<Texture> get_extra_inputs() const override;

 protected:
  // Lays the fitted overlay, or copies the source into the target when there is none.
  void run(const Texture& target) override;

 private:
  void fit_overlay();

  Texture overlay_;
  Texture fitted_overlay_;
  // What fitted_overlay_ was made from: the overlay and the destination's size.
  Texture fitted_from_;
  LaunchSize fitted_size_;
  int interpolation_;
  Options options_;
  math::float2 offset_;
};

}  // namespace vantrell
