#include "sampling.h"
#include "shared/stream_transform.h"

static inline float3 stream_transform_shadows_to_table(float3 c) {
  return (float3)(vntr_acescct_shadows_to_table(c.x), vntr_acescct_shadows_to_table(c.y),
                  vntr_acescct_shadows_to_table(c.z));
}

static inline float3 stream_transform_shadows_from_table(float3 c) {
  return (float3)(vntr_acescct_shadows_from_table(c.x), vntr_acescct_shadows_from_table(c.y),
                  vntr_acescct_shadows_from_table(c.z));
}

// Converts between a colour space and the working encoding (shared/stream_transform.h) and
// mixes the result with the clamped input by `impact`; alpha is the source's. `direction` is
// a VNTR_TransformDirection. The matrices are part of the record but not read.
__kernel void kernel_stream_transform_ext(
    VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, VNTR_TEX3D_IN transform_lut,
    VNTR_GammaParameters gamma_params, VNTR_LogParameters log_params, float16 cs_forward_matrix,
    float16 cs_inverse_matrix, int direction, uint transform_lut_enabled,
    uint transform_function_enabled, uint acescct_shadows_compression, float impact) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 in = vntr_tex_read(source, gid);
  float3 c = in.xyz;
  if (transform_function_enabled) {
    c = (float3)(vntr_transfer(gamma_params, log_params, direction, c.x),
                 vntr_transfer(gamma_params, log_params, direction, c.y),
                 vntr_transfer(gamma_params, log_params, direction, c.z));
  }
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
  const float3 out = mix(clamp(in.xyz, 0.0f, 1.0f), c, impact);
  vntr_tex_write(destination, gid, (float4)(out, in.w));
}
