#include "effect_sampling.h"
#include "shared/stream_transform.h"

static inline float3 stream_transform_shadows_to_table(float3 c) {
  return (float3)(vntr_acescct_shadows_to_table(c.x), vntr_acescct_shadows_to_table(c.y),
                  vntr_acescct_shadows_to_table(c.z));
}

static inline float3 stream_transform_shadows_from_table(float3 c) {
  return (float3)(vntr_acescct_shadows_from_table(c.x), vntr_acescct_shadows_from_table(c.y),
                  vntr_acescct_shadows_from_table(c.z));
}

// The table step and the mix of one pixel whose transfer function has run (`c`).
static inline float4 stream_transform_finish(float4 in, float3 c, VNTR_TEX3D_IN transform_lut,
                                             int direction, uint transform_lut_enabled,
                                             uint acescct_shadows_compression, float impact) {
  if (transform_lut_enabled && direction != VNTR_None) {
    if (direction == VNTR_Forward) {
      c = (float3)(vntr_lut_forward_rescale(c.x), vntr_lut_forward_rescale(c.y),
                   vntr_lut_forward_rescale(c.z));
    } else if (acescct_shadows_compression) {
      c = stream_transform_shadows_to_table(c);
    }
    c = vntr_lut3d_lookup(transform_lut, c).xyz;
    if (direction == VNTR_Forward && acescct_shadows_compression) {
      c = stream_transform_shadows_from_table(c);
    }
  }
  return (float4)(mix(clamp(in.xyz, 0.0f, 1.0f), c, impact), in.w);
}

// Converts between a colour space and the working encoding (shared/stream_transform.h) and
// mixes the result with the clamped input by `impact`; alpha is the source's. `direction` is
// a VNTR_TransformDirection. The matrices are part of the record but not read. Four pixels
// along a row per work item, the transfer function and the mix on one float4 per colour
// channel, the table pixel by pixel (the last of a row may hold fewer, computed one by one).
__kernel void kernel_stream_transform_ext(
    VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, VNTR_TEX3D_IN transform_lut,
    VNTR_GammaParameters gamma_params, VNTR_LogParameters log_params, float16 cs_forward_matrix,
    float16 cs_inverse_matrix, int direction, uint transform_lut_enabled,
    uint transform_function_enabled, uint acescct_shadows_compression, float impact) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    float4 rgb[3];
    vntr_split_channels4(in, rgb);
    if (transform_function_enabled) {
      for (int i = 0; i < 3; ++i) rgb[i] = vntr_transfer(gamma_params, log_params, direction, rgb[i]);
    }
    if (!transform_lut_enabled || direction == VNTR_None) {
      float4 clamped[3];
      vntr_split_channels4(clamp(in, 0.0f, 1.0f), clamped);
      for (int i = 0; i < 3; ++i) rgb[i] = mix(clamped[i], rgb[i], impact);
      vntr_tex_write4(destination, first, vntr_join_channels4(rgb, in.s37bf));
      return;
    }
    const float16 c = vntr_join_channels4(rgb, in.s37bf);
#define STREAM_TRANSFORM_FINISH(pixel, rgb)                                                  \
  stream_transform_finish(in.pixel, c.rgb, transform_lut, direction, transform_lut_enabled, \
                          acescct_shadows_compression, impact)
    vntr_tex_write4(destination, first,
                    (float16)(STREAM_TRANSFORM_FINISH(s0123, s012),
                              STREAM_TRANSFORM_FINISH(s4567, s456),
                              STREAM_TRANSFORM_FINISH(s89ab, s89a),
                              STREAM_TRANSFORM_FINISH(scdef, scde)));
#undef STREAM_TRANSFORM_FINISH
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float4 in = vntr_tex_read(source, p);
    float3 c = in.xyz;
    if (transform_function_enabled) {
      c = (float3)(vntr_transfer(gamma_params, log_params, direction, c.x),
                   vntr_transfer(gamma_params, log_params, direction, c.y),
                   vntr_transfer(gamma_params, log_params, direction, c.z));
    }
    vntr_tex_write(destination, p,
                   stream_transform_finish(in, c, transform_lut, direction,
                                           transform_lut_enabled, acescct_shadows_compression,
                                           impact));
  }
}
