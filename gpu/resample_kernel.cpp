/*
 * Runs one device function, chosen by an interpolation mode, to fill a destination texture from a
 * source of any size. The constructor turns the mode into the function's name for the Kernel base,
 * process() hands the stored pair to resample(), and resample() launches over the target's size.
 * Every launch goes through write_unaliased, which is what lets one texture serve as both source
 * and destination.
 */
#include "gpu/resample_kernel.h"

#include <stdexcept>

#include "gpu/command_encoder.h"
#include "gpu/function.h"
#include "gpu/scratch.h"

namespace vantrell {

const char* ResampleKernel::kernel_name_of(int interpolation_mode) {
  static const char* const names[] = {"kernel_bilinear", "kernel_bicubic", "kernel_smooth_bicubic",
                                      "kernel_box_average"};
  // Must precede the lookup: -1 or 4 would index outside the four names. The constructor calls
  // this for its base, so a bad mode stops construction.
  if (interpolation_mode < 0 || interpolation_mode > 3) {
    throw std::invalid_argument("ResampleKernel: interpolation mode " +
                                std::to_string(interpolation_mode) + " is not 0 to 3");
  }
  return names[interpolation_mode];
}

ResampleKernel::ResampleKernel(QueueHandle queue, Texture source, Texture destination,
                               int interpolation_mode, bool wait_completed,
                               std::string library_path)
    : Kernel(queue, kernel_name_of(interpolation_mode), std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      mode_(interpolation_mode) {}

void ResampleKernel::process() { resample(get_source(), get_destination()); }

void ResampleKernel::resample(const Texture& source, const Texture& destination) const {
  if (!source || !destination) {
    throw std::runtime_error("get_encoder_size must be defined for kernel: " + get_kernel_name());
  }
  // The target may be a scratch texture instead of the destination, so the callback binds and
  // sizes by `target`.
  write_unaliased(*this, get_library_path(), destination, {source}, [&](const Texture& target) {
    Function(get_command_queue(), get_kernel_name(), get_wait_completed(), get_library_path())
        .execute([&](CommandEncoder& encoder) {
          encoder.set_texture(*source, 0);
          encoder.set_texture(*target, 1);
          return target->size();
        });
  });
}

}  // namespace vantrell
