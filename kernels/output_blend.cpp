/*
 * Blends the processed picture with the unprocessed frame by an opacity taken from the stored
 * state. process() checks for the second image before the base class starts the run, so setup()
 * can bind it without a test of its own.
 */
#include "kernels/output_blend.h"

#include <stdexcept>

#include "gpu/arg_list.h"

namespace vantrell {

OutputBlendKernel::Args OutputBlendKernel::args(const State& state) {
  return {RangedValue::map(state.output.opacity)};
}

OutputBlendKernel::OutputBlendKernel(QueueHandle queue, const State& state,
                                     Texture unprocessed_image, Texture source,
                                     Texture destination, bool wait_completed,
                                     std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state),
      unprocessed_image_(std::move(unprocessed_image)) {}

OutputBlendKernel::~OutputBlendKernel() = default;

void OutputBlendKernel::process() {
  if (!unprocessed_image_) {
    throw std::runtime_error(std::string(kName) + ": no unprocessed image is set");
  }
  Kernel::process();
}

void OutputBlendKernel::setup(CommandEncoder& encoder) {
  // The opacity is mapped again at each setup, so update() affects the next run.
  ArgList(encoder, 2).texture(unprocessed_image_).f32(args(state_).opacity);
}

}  // namespace vantrell
