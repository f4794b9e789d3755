// Chromatic-aberration reduction passes (shared/ca_reduction.h).
#include "effect_sampling.h"
#include "shared/ca_reduction.h"

// All images have the working size. Reads `ca_path` only at the pixel it writes, so it may
// be the destination.
__kernel void kernel_ca_reduction_overlay(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                          VNTR_TEX2D_IN ca_path, VNTR_TEX2D_IN ca_highlights,
                                          float ca_reduction, float ca_details) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p,
                 vntr_ca_path(vntr_tex_read(source, p), vntr_tex_read(ca_path, p),
                              vntr_tex_read(ca_highlights, p), ca_reduction, ca_details));
}

// Reads only the source texel it writes, so the source may be the destination; the
// working images are sampled at the pixel's relative position, the average only for a pixel
// on the path.
__kernel void kernel_ca_reduction(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                  VNTR_TEX2D_IN ca_path, VNTR_TEX2D_IN average_text) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 s = vntr_tex_read(source, p);
  const float m = vntr_ca_amount(vntr_sample_at(ca_path, size, p));
  vntr_tex_write(destination, p, m <= 0.0f ? s : vntr_ca_move(s, vntr_sample_at(average_text, size, p), m));
}
