#pragma once

#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// Blends the overlay over the source into the destination with kName
// (framework/shaders/shared/blend_modes.h): blending mode as VNTR_BlendingMode (0 Normal),
// interpolation mode 1 samples both images bicubically at the destination's size (else
// bilinearly). The mask's red channel scales the opacity; without a mask a 1x1 mask of
// (1, 1, 1, 1) is made. Arguments, when an overlay is set: 2 overlay, 3 has-mask,
// 4 opacity, 5 blending mode, 6 interpolation mode, 7 mask. When the destination is the
// source or the overlay and the blend reads neighbouring texels, it writes through a
// scratch texture.
class BlendKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_blend";

  BlendKernel(QueueHandle queue, Texture source, Texture destination, Texture overlay,
              Texture mask, float opacity, std::int32_t blending_mode,
              std::int32_t interpolation_mode, bool wait_completed = kDefaultWaitCompleted,
              std::string library_path = kDefaultLibraryPath);

  void set_opacity(float opacity) { opacity_ = opacity; }
  void set_overlay(Texture overlay) { overlay_ = std::move(overlay); }
  float get_opacity() const { return opacity_; }
  const Texture& get_overlay() const { return overlay_; }

  void setup(CommandEncoder& encoder) override;
  std::vector<Texture> get_extra_inputs() const override { return {overlay_, mask_}; }
  // Bicubic interpolation, or a source or overlay of another size than the destination.
  bool reads_neighbours() const override;

 private:

  Texture overlay_;
  Texture mask_;
  bool has_mask_;
  float opacity_;
  std::int32_t blending_mode_;
  std::int32_t interpolation_mode_;
};

}  // namespace vantrell
