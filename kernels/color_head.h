#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "framework/shaders/shared/color_head.h"
#include "gpu/kernel.h"
#include "gpu/kernels/pass_kernel.h"
#include "state/state.h"

namespace vantrell {

// The enlarger's colour head ("kernel_color_head"): yellow, magenta and cyan filtration and
// split toning of shadows, midtones and highlights, with the lightness kept by
// `preserve_exposure`, the density kept by colour blending when `preserve_density` is set,
// the change limited by the overscan mask; four pixels along a row per work item. Without a
// mask it binds a 1x1 placeholder, made at the first upload and kept. Settings that leave
// every pixel as it is (no filtration and no tone, or opacity 0) launch nothing in place and
// copy otherwise.
class ColorHeadKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_color_head";
  // The copy that runs when the settings leave the image as it is.
  static constexpr const char* kCopyName = PassKernel::kName;

  // Argument 3: the frame's values, found once here.
  struct Args {
    VNTR_ColorHeadParameters head;
  };

  ColorHeadKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted, std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { state_ = state; }
  void set_overscan_mask(Texture mask) { overscan_mask_ = std::move(mask); }
  const Texture& get_overscan_mask() const { return overscan_mask_; }

  static Args args(const states::Print& print);
  // Whether the values leave every pixel as it is.
  static bool is_identity(const VNTR_ColorHeadParameters& head);
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

  std::vector<Texture> get_extra_inputs() const override;

 protected:
  void run(const Texture& target) override;

 private:
  State state_;
  Texture overscan_mask_;
};

// The print saturation ("kernel_film_saturation"): each pixel blended at the mapped
// saturation over its Rec.601 grey; four pixels per work item.
class FilmSaturationKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_saturation";

  // Arguments 2 and 3.
  struct Args {
    float level = 0.0f;
    float saturation = 1.0f;
  };

  FilmSaturationKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                       bool wait_completed = kDefaultWaitCompleted, std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { state_ = state; }
  static Args args(const states::Print& print);
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

 private:
  State state_;
};

}  // namespace vantrell
