/*
 * Passes a low and a high luma level to the clipping shader; the short constructor forwards to the
 * full one, so both set up the kernel the same way.
 */
#include "kernels/clipping_colors.h"

#include "gpu/arg_list.h"

namespace vantrell {

ClippingColorsKernel::ClippingColorsKernel(QueueHandle queue, Texture source, Texture destination,
                                           bool wait_completed, std::string library_path)
    : ClippingColorsKernel(queue, {0.0f, 1.0f}, std::move(source), std::move(destination),
                           wait_completed, std::move(library_path)) {}

ClippingColorsKernel::ClippingColorsKernel(QueueHandle queue, Args levels, Texture source,
                                           Texture destination, bool wait_completed,
                                           std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      levels_(levels) {}

void ClippingColorsKernel::setup(CommandEncoder& encoder) {
  // The levels are read at each setup, so a set_levels() call takes effect from the next run.
  ArgList(encoder, 2).f32(levels_.low).f32(levels_.high);
}

}  // namespace vantrell
