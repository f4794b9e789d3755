#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// Resamples the whole source to the destination's size. Interpolation modes: 0
// "kernel_bilinear", 1 "kernel_bicubic", 2 "kernel_smooth_bicubic", 3 "kernel_box_average";
// any other mode throws std::invalid_argument. Source and destination may be the same
// texture.
class ResampleKernel : public Kernel {
 public:
  ResampleKernel(QueueHandle queue, Texture source, Texture destination, int interpolation_mode,
                 bool wait_completed = kDefaultWaitCompleted,
                 std::string library_path = kDefaultLibraryPath);

  // The device function of an interpolation mode.
  static const char* kernel_name_of(int interpolation_mode);

  using Kernel::process;
  // Resamples get_source() into get_destination().
  void process() override;
  // Resamples `source` into `destination` with this kernel's function, for kernels built
  // on this one that keep another final destination.
  void resample(const Texture& source, const Texture& destination) const;

  int get_interpolation_mode() const { return mode_; }

 private:
  int mode_;
};

}  // namespace vantrell
