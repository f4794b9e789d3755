#pragma once

#include "effect_sampling.h"
#include "shared/bloom.h"
#include "shared/halation.h"

// The full-size passes of halation and bloom for the four pixels from `first` along a row of an
// image of `size`: s the colour channels of their source texels, each channel of the four one
// float4; the working images are sampled at the pixels' relative positions.

// The halation layer (vntr_halation_layer_rgb) into h, which may be s.
static inline void vntr_halation_layer4(float4 h[3], const float4 s[3], int2 size, int2 first,
                                        VNTR_TEX2D_IN resampled, VNTR_TEX2D_IN halation,
                                        VNTR_TEX2D_IN halation_mask, VNTR_TEX2D_IN overscan_mask,
                                        uint mask_mode, float impact, float scattering, float scattering_amp,
                                        float defringe) {
  float4 r[3], w[3], m[3], o[3];
  vntr_split_channels4(vntr_sample4_at(resampled, size, first), r);
  vntr_split_channels4(vntr_sample4_at(halation, size, first), w);
  vntr_split_channels4(vntr_sample4_at(halation_mask, size, first), m);
  vntr_split_channels4(vntr_overscan_mask4_at(overscan_mask, size, first), o);
  vntr_halation_layer_rgb(h, s, r, w, m, o, mask_mode, impact, scattering, scattering_amp, defringe);
}

// The glow blend (vntr_bloom_blend_rgb) into g, which may be s.
static inline void vntr_bloom_blend4(float4 g[3], const float4 s[3], int2 size, int2 first, VNTR_TEX2D_IN blured,
                                     VNTR_TEX2D_IN mask, VNTR_TEX2D_IN overscan_mask, uint mode,
                                     float lights_mask_level, float impact, float saturation) {
  float4 glow[3], lights[3], o[3];
  vntr_split_channels4(vntr_sample4_at(blured, size, first), glow);
  vntr_split_channels4(vntr_sample4_at(mask, size, first), lights);
  vntr_split_channels4(vntr_overscan_mask4_at(overscan_mask, size, first), o);
  vntr_bloom_blend_rgb(g, glow, s, lights, o, mode, lights_mask_level, impact, saturation);
}
