// Joins halation and bloom (shared/halation_bloom_mixer.h). Reads only the texels it
// writes, so the source may be the destination; an effect's image is read only when the
// effect is enabled.
#include "effect_sampling.h"
#include "shared/halation_bloom_mixer.h"

__kernel void kernel_halation_bloom_mixer(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                          VNTR_TEX2D_IN bloom_source,
                                          VNTR_TEX2D_IN halation_source, uint bloom_enabled,
                                          uint halation_enabled, uint bloom_mask_mode,
                                          uint halation_mask_mode) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 s = vntr_tex_read(source, p);
  const float4 h = halation_enabled ? vntr_tex_read(halation_source, p) : s;
  const float4 g = bloom_enabled ? vntr_tex_read(bloom_source, p) : s;
  vntr_tex_write(destination, p,
                 vntr_halation_bloom_mix(s, h, g, bloom_enabled, halation_enabled,
                                         bloom_mask_mode, halation_mask_mode));
}
