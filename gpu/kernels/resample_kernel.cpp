/*
 * Maps an interpolation mode to its device function and leaves the rest of the launch to the base
 * kernel.
 */
#include "gpu/kernels/resample_kernel.h"

#include <stdexcept>

#include <string>

namespace vantrell {

const char* ResampleKernel::kernel_name_of(int interpolation_mode) {
  // Guards the array index below: modes 0 to 3 are the four entries of `kNames`.
  if (interpolation_mode < 0 || interpolation_mode > 3) {
    throw std::invalid_argument("ResampleKernel: interpolation mode " +
                                std::to_string(interpolation_mode) + " is not 0 to 3");
  }
  return kNames[interpolation_mode];
}

// The name is looked up while the base is being initialised, so a bad mode throws before any
// kernel exists.
ResampleKernel::ResampleKernel(QueueHandle queue, Texture source, Texture destination,
                               int interpolation_mode, bool wait_completed,
                               std::string library_path)
    : Kernel(queue, kernel_name_of(interpolation_mode), std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      mode_(interpolation_mode) {}

}  // namespace vantrell
