// The input steps after the working encoding: exposure and developer, camera profile,
// white balance (shared/input.h).
#include "sampling.h"
#include "shared/input.h"

__kernel void kernel_vantrell_source_boost(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                           float exposure, float gain, float base_line_in,
                                           float gain_color, float color_boost,
                                           uint developer_enabled) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 c = vntr_tex_read(source, gid);
  vntr_tex_write(destination, gid,
                 vntr_source_boost(c, exposure, gain, base_line_in, gain_color, color_boost,
                                   developer_enabled));
}

// The table's value at the colour; alpha from the source.
__kernel void kernel_vantrell_camera_profile(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                             VNTR_TEX3D_IN camera_lut) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 c = vntr_tex_read(source, gid);
  vntr_tex_write(destination, gid, (float4)(vntr_lut3d_lookup(camera_lut, c.xyz).xyz, c.w));
}

__kernel void kernel_white_balance(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                   float temperature, float tint) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, gid,
                 vntr_input_white_balance(vntr_tex_read(source, gid), temperature, tint));
}
