// Film bloom passes (shared/bloom.h). Each but the blender reads only the texel it writes of
// its first image, so that image may be the destination.
#include "effect_layers.h"
#include "shared/bloom.h"

__kernel void kernel_glowUpperThreshold(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                        float upper, float falloff) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p, vntr_bloom_upper_threshold(vntr_tex_read(source, p), upper, falloff));
}

__kernel void kernel_glowBrightness(VNTR_TEX2D_IN blured, VNTR_TEX2D_OUT destination, float level) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p, vntr_bloom_brightness(vntr_tex_read(blured, p), level));
}

__kernel void kernel_glowBlendInverseMask(VNTR_TEX2D_IN blured, VNTR_TEX2D_OUT destination,
                                          VNTR_TEX2D_IN inverse) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p,
                 vntr_bloom_inverse_weight(vntr_tex_read(blured, p), vntr_sample_at(inverse, size, p)));
}

__kernel void kernel_glowMaskBlender(VNTR_TEX2D_IN blured, VNTR_TEX2D_OUT destination,
                                     VNTR_TEX2D_IN mask) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p,
                 vntr_bloom_mask_blend(vntr_tex_read(blured, p), vntr_sample_at(mask, size, p)));
}

// The spread glow and the lights (`mask`, the emitter's output) are sampled at the pixel's
// relative position, the source read at the pixel. Four pixels along a row per work item, each
// channel of the four as one float4.
__kernel void kernel_glowBlender(VNTR_TEX2D_IN blured, VNTR_TEX2D_OUT destination,
                                 VNTR_TEX2D_IN source, VNTR_TEX2D_IN mask, uint mode,
                                 float lights_mask_level, float impact, float saturation,
                                 VNTR_TEX2D_IN overscan_mask) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int2 size = (int2)(width, vntr_tex_height(destination));
  const float16 in = vntr_read4_within(source, first, width);
  float4 s[3];
  vntr_split_channels4(in, s);
  vntr_bloom_blend4(s, s, size, first, blured, mask, overscan_mask, mode, lights_mask_level, impact, saturation);
  vntr_write4_within(destination, first, width, vntr_join_channels4(s, in.s37bf));
}

__kernel void kernel_glowReveresedEdges(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                        uint is_inverse) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p, vntr_bloom_reversed(vntr_tex_read(source, p), is_inverse));
}
