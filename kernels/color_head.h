#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// The enlarger's colour head ("kernel_color_head"): yellow, magenta and cyan filtration and
// split toning of shadows, midtones and highlights, with the lightness kept by
// `preserve_exposure`, the density kept by colour blending when `preserve_density` is set,
// the change limited by the overscan mask. Without a mask it binds a 1x1 placeholder, made
// at the first upload and kept.
class ColorHeadKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_color_head";

  // Arguments 3 to 12.
  struct Args {
    float yellow = 0.0f;
    float magenta = 0.0f;
    float cyan = 0.0f;
    float compensation = 1.0f;
    float preserve_exposure = 0.0f;
    float shadows_tone = 0.0f;
    float midtones_tone = 0.0f;
    float highlights_tone = 0.0f;
    float opacity = 1.0f;
    std::int32_t blending = 0;
  };

  ColorHeadKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { state_ = state; }
  void set_overscan_mask(Texture mask) { overscan_mask_ = std::move(mask); }
  const Texture& get_overscan_mask() const { return overscan_mask_; }

  static Args args(const states::Print& print);
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }

  std::vector<Texture> get_extra_inputs() const override;

 private:
  State state_;
  Texture overscan_mask_;
};

// The print saturation ("kernel_film_saturation"): each pixel blended at the mapped
// saturation over its Rec.601 grey.
class FilmSaturationKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_saturation";

  // Arguments 2 and 3.
  struct Args {
    float level = 0.0f;
    float saturation = 1.0f;
  };

  FilmSaturationKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                       bool wait_completed = kDefaultWaitCompleted,
                       std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { state_ = state; }
  static Args args(const states::Print& print);
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }

 private:
  State state_;
};

}  // namespace vantrell
