#pragma once

#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// Mixes the processed picture (the source) with the unprocessed frame by the output opacity
// (framework/shaders/shared/output_blend.h); alpha from the unprocessed frame. Four pixels along
// a row per work item.
class OutputBlendKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_output_blend";

  // Argument 3 (argument 2 is the unprocessed image).
  struct Args {
    float opacity;
  };
  static Args args(const State& state);

  OutputBlendKernel(QueueHandle queue, const State& state, Texture unprocessed_image,
                    Texture source, Texture destination,
                    bool wait_completed = kDefaultWaitCompleted,
                    std::string library_path = kDefaultLibraryPath);
  ~OutputBlendKernel() override;

  void update(const State& state) { state_ = state; }
  void set_unprocessed_image(Texture image) { unprocessed_image_ = std::move(image); }

  using Kernel::process;
  // Throws std::runtime_error naming the kernel when no unprocessed image is set.
  void process() override;
  void setup(CommandEncoder& encoder) override;
  int pixels_per_work_item() const override { return 4; }
  std::vector<Texture> get_extra_inputs() const override { return {unprocessed_image_}; }

 private:
  State state_;
  Texture unprocessed_image_;
};

}  // namespace vantrell
