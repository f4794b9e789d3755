// Joins halation and bloom (shared/halation_bloom_mixer.h). Reads only the texels it
// writes, so the source may be the destination; an effect's image is read only when the
// effect is enabled.
#include "effect_layers.h"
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

// Both effects' full-size passes and the join in one pass, four pixels along a row per work
// item: the halation layer (arguments 2 to 14 as kernel_halation_layer takes them) and the glow
// blender (its argument 0, `blured`, then its arguments 2 to 8) on the same source texels,
// joined as kernel_halation_bloom_mixer joins both effects' images. Reads only the source
// texels it writes, so the source may be the destination.
__kernel void kernel_halation_bloom_layers(
    VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, VNTR_TEX2D_IN resampled, VNTR_TEX2D_IN halation,
    VNTR_TEX2D_IN halation_mask, uint layer_mask_mode, float impact, float threshold, float low, float high,
    float scattering, float scattering_amp, float defringe, float power, VNTR_TEX2D_IN overscan_mask,
    VNTR_TEX2D_IN blured, VNTR_TEX2D_IN blender_source, VNTR_TEX2D_IN lights, uint glow_mode,
    float lights_mask_level, float glow_impact, float saturation, VNTR_TEX2D_IN glow_overscan_mask,
    uint bloom_mask_mode, uint halation_mask_mode) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int2 size = (int2)(width, vntr_tex_height(destination));
  const float16 in = vntr_read4_within(source, first, width);
  float4 s[3], h[3], g[3];
  vntr_split_channels4(in, s);
  vntr_halation_layer4(h, s, size, first, resampled, halation, halation_mask, overscan_mask, layer_mask_mode, impact,
                       scattering, scattering_amp, defringe);
  vntr_bloom_blend4(g, s, size, first, blured, lights, glow_overscan_mask, glow_mode, lights_mask_level,
                    glow_impact, saturation);
  const float16 hs = vntr_join_channels4(h, in.s37bf), gs = vntr_join_channels4(g, in.s37bf);
#define VNTR_MIX(c) vntr_halation_bloom_mix(in.c, hs.c, gs.c, 1, 1, bloom_mask_mode, halation_mask_mode)
  vntr_write4_within(destination, first, width,
                     (float16)(VNTR_MIX(s0123), VNTR_MIX(s4567), VNTR_MIX(s89ab), VNTR_MIX(scdef)));
#undef VNTR_MIX
}
