// The input steps after the working encoding: exposure and developer, camera profile,
// white balance (shared/input.h).
#include "effect_sampling.h"
#include "shared/input.h"

// Exposure and developer; four pixels along a row per work item, each channel of the four as
// one float4 (the last of a row may hold fewer, computed one by one).
__kernel void kernel_vantrell_source_boost(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                           VNTR_SourceBoostFrame frame) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    float4 rgb[3];
    vntr_split_channels4(in, rgb);
    vntr_source_boost_rgb(frame, rgb);
    vntr_tex_write4(destination, first, vntr_join_channels4(rgb, in.s37bf));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p, vntr_source_boost_pixel(vntr_tex_read(source, p), frame));
  }
}

// The table's value at the colour; alpha from the source. Four pixels along a row per work
// item, looked up together (the last of a row may hold fewer, looked up one by one).
__kernel void kernel_vantrell_camera_profile(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                             VNTR_TEX3D_IN camera_lut) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    const int16 alpha = (int16)(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
    vntr_tex_write4(destination, first, select(vntr_lut3d_lookup4(camera_lut, in), in, alpha));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float4 c = vntr_tex_read(source, p);
    vntr_tex_write(destination, p, (float4)(vntr_lut3d_lookup(camera_lut, c.xyz).xyz, c.w));
  }
}

__kernel void kernel_white_balance(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                   float temperature, float tint) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, gid,
                 vntr_input_white_balance(vntr_tex_read(source, gid), temperature, tint));
}
