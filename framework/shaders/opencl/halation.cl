// Halation passes (shared/halation.h).
#include "effect_layers.h"
#include "shared/halation.h"

// The highlight mask of the source, sampled at the destination's size.
__kernel void kernel_halation_mask(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float low,
                                   float high) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p, vntr_halation_mask(vntr_sample_at(source, size, p), low, high));
}

// `high` is part of the signature and not read.
__kernel void kernel_halation_contrast(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                       float low, float high) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p, vntr_halation_contrast(vntr_tex_read(source, p), low));
}

// Reads only the source texels it writes, so the source may be the destination; the working
// images are sampled at the pixels' relative positions. Four pixels along a row per work item,
// each channel of the four as one float4.
// `threshold`, `low`, `high` and `power` are part of the signature and not read.
__kernel void kernel_halation_layer(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                    VNTR_TEX2D_IN resampled, VNTR_TEX2D_IN halation,
                                    VNTR_TEX2D_IN halation_mask, uint mask_mode, float impact,
                                    float threshold, float low, float high, float scattering,
                                    float scattering_amp, float defringe, float power,
                                    VNTR_TEX2D_IN overscan_mask) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int2 size = (int2)(width, vntr_tex_height(destination));
  const float16 in = vntr_read4_within(source, first, width);
  float4 s[3];
  vntr_split_channels4(in, s);
  vntr_halation_layer4(s, s, size, first, resampled, halation, halation_mask, overscan_mask, mask_mode, impact,
                       scattering, scattering_amp, defringe);
  vntr_write4_within(destination, first, width, vntr_join_channels4(s, in.s37bf));
}
