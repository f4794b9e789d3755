// The input steps after the working encoding: exposure and developer, camera profile,
// white balance (shared/input.h).
#include "effect_sampling.h"
#include "shared/input.h"

// Exposure and developer, four pixels along a row per work item.
__kernel void kernel_vantrell_source_boost(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                           VNTR_SourceBoostFrame frame) {
  VNTR_RGB_STEP_FOUR_PIXELS(source, destination, vntr_source_boost_rgb, frame);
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

// White balance, four pixels along a row per work item.
__kernel void kernel_white_balance(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                   float temperature, float tint) {
  const float4 gains = vntr_wb_gains(temperature, tint);
  VNTR_RGB_STEP_FOUR_PIXELS(source, destination, vntr_input_white_balance_rgb, gains);
}
