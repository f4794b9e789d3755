// Halation passes (shared/halation.h).
#include "effect_sampling.h"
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

// Reads only the source texel it writes, so the source may be the destination; the working
// images are sampled at the pixel's relative position. `threshold`, `low`, `high` and
// `power` are part of the signature and not read.
__kernel void kernel_halation_layer(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                    VNTR_TEX2D_IN resampled, VNTR_TEX2D_IN halation,
                                    VNTR_TEX2D_IN halation_mask, uint mask_mode, float impact,
                                    float threshold, float low, float high, float scattering,
                                    float scattering_amp, float defringe, float power,
                                    VNTR_TEX2D_IN overscan_mask) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p,
                 vntr_halation_layer(vntr_tex_read(source, p), vntr_sample_at(resampled, size, p),
                                     vntr_sample_at(halation, size, p),
                                     vntr_sample_at(halation_mask, size, p),
                                     vntr_overscan_mask_at(overscan_mask, size, p), mask_mode,
                                     impact, scattering, scattering_amp, defringe));
}
