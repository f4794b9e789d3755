#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// Resamples the whole source to the destination's size. Interpolation modes 0 to 3 select
// kNames (bilinear, bicubic, smooth bicubic, box average); any other mode throws
// std::invalid_argument. Source and destination may be the same
// texture.
class ResampleKernel : public Kernel {
 public:
  static constexpr const char* kNames[] = {"kernel_bilinear", "kernel_bicubic",
                                           "kernel_smooth_bicubic", "kernel_box_average"};
  static constexpr const char* kName = kNames[0];

  ResampleKernel(QueueHandle queue, Texture source, Texture destination, int interpolation_mode,
                 bool wait_completed = kDefaultWaitCompleted,
                 std::string library_path = kDefaultLibraryPath);

  // The device function of an interpolation mode.
  static const char* kernel_name_of(int interpolation_mode);

  bool reads_neighbours() const override { return true; }
  bool requires_textures() const override { return true; }

  int get_interpolation_mode() const { return mode_; }

 private:
  int mode_;
};

}  // namespace vantrell
