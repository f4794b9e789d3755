#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// Paints pixels whose Rec.601 luma is at or below the low level blue and those at or above
// the high level red (framework/shaders/shared/clipping_colors.h); four pixels per work item.
class ClippingColorsKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_clipping_colors";

  // Arguments 2 and 3.
  struct Args {
    float low;
    float high;
  };

  // The short form uses the levels (0, 1).
  ClippingColorsKernel(QueueHandle queue, Texture source = {}, Texture destination = {},
                       bool wait_completed = kDefaultWaitCompleted,
                       std::string library_path = kDefaultLibraryPath);
  ClippingColorsKernel(QueueHandle queue, Args levels, Texture source, Texture destination,
                       bool wait_completed = kDefaultWaitCompleted,
                       std::string library_path = kDefaultLibraryPath);

  void set_levels(float low, float high) { levels_ = {low, high}; }
  const Args& args() const { return levels_; }
  void setup(CommandEncoder& encoder) override;
  int pixels_per_work_item() const override { return 4; }

 private:
  Args levels_;
};

}  // namespace vantrell
