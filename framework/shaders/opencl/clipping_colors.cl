// The clipping view: crushed shadows blue, clipped highlights red (shared/clipping_colors.h).
#include "effect_sampling.h"
#include "shared/clipping_colors.h"

__kernel void kernel_clipping_colors(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                     float low, float high) {
  VNTR_RGB_STEP_FOUR_PIXELS(source, destination, vntr_clipping_colors_rgb, low, high);
}
