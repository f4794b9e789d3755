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

// vntr_sample_at; a float texture is read from its two rows without the format dispatch of
// every texel read (the working images are float).
static inline float4 ca_sample_at(VNTR_TEX2D_IN t, int2 size, int2 p) {
  const int2 n = vntr_tex_size(t);
  if (!vntr_tex_reads_float(t) || (n.x == size.x && n.y == size.y)) return vntr_sample_at(t, size, p);
  const float2 at = vntr_position_in(t, size, p.x, p.y);
  const float2 base = floor(at);
  const float2 f = at - base;
  const int x0 = clamp((int)base.x, 0, n.x - 1), x1 = clamp((int)base.x + 1, 0, n.x - 1);
  const VNTR_TEX_ROW top = vntr_tex_row(t, clamp((int)base.y, 0, n.y - 1));
  const VNTR_TEX_ROW bottom = vntr_tex_row(t, clamp((int)base.y + 1, 0, n.y - 1));
  return mix(mix(vntr_tex_row_read(t, top, x0), vntr_tex_row_read(t, top, x1), f.x),
             mix(vntr_tex_row_read(t, bottom, x0), vntr_tex_row_read(t, bottom, x1), f.x), f.y);
}

// Reads only the source texel it writes, so the source may be the destination; the
// working images are sampled at the pixel's relative position, the average only for a pixel
// on the path.
__kernel void kernel_ca_reduction(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                  VNTR_TEX2D_IN ca_path, VNTR_TEX2D_IN average_text) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 s = vntr_tex_read(source, p);
  const float m = vntr_ca_amount(ca_sample_at(ca_path, size, p));
  vntr_tex_write(destination, p, m <= 0.0f ? s : vntr_ca_move(s, ca_sample_at(average_text, size, p), m));
}
