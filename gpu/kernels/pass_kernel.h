#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// Copies the source into the destination, box-averaging when their sizes differ. Source at argument 0, destination at 1, launched over the destination.
class PassKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_pass";

  PassKernel(QueueHandle queue, Texture source, Texture destination,
             bool wait_completed = kDefaultWaitCompleted,
             std::string library_path = kDefaultLibraryPath);

  using Kernel::process;
  // A copy of a texture onto itself leaves it as it is: nothing runs.
  void process() override;
  // The box average of another size reads a window of texels.
  bool reads_neighbours() const override;
  int pixels_per_work_item() const override { return 4; }
};

}  // namespace vantrell
