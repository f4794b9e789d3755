// The processed picture mixed with the unprocessed frame (shared/output_blend.h), four pixels
// along a row per work item.
#include "effect_sampling.h"
#include "shared/output_blend.h"

__kernel void kernel_vantrell_output_blend(VNTR_TEX2D_IN inTexture, VNTR_TEX2D_OUT outTexture,
                                           VNTR_TEX2D_IN source, float opacity) {
  VNTR_FOUR_PIXELS_OR_RETURN(outTexture);
  const float16 processed = vntr_read4_within(inTexture, first, width);
  const float16 unprocessed = vntr_read4_within(source, first, width);
#define VNTR_BLEND(c) vntr_output_blend(processed.c, unprocessed.c, opacity)
  vntr_write4_within(outTexture, first, width,
                     (float16)(VNTR_BLEND(s0123), VNTR_BLEND(s4567), VNTR_BLEND(s89ab), VNTR_BLEND(scdef)));
#undef VNTR_BLEND
}
