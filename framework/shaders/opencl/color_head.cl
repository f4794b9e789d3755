// The colour head and the print saturation (shared/color_head.h).
#include "effect_sampling.h"
#include "shared/color_head.h"

// Four pixels along a row per work item, each channel of the four as one float4 (the last of
// a row may hold fewer, computed one by one).
__kernel void kernel_color_head(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, VNTR_TEX2D_IN overscan_mask,
                                VNTR_ColorHeadParameters head) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int2 size = (int2)(width, vntr_tex_height(destination));
  if (first.x + 4 <= width) {
    const float16 s = vntr_tex_read4(source, first);
    float4 rgb[3];
    vntr_split_channels4(s, rgb);
    vntr_color_head_rgb(vntr_overscan_mask4_at(overscan_mask, size, first).s048c, head, rgb);
    vntr_tex_write4(destination, first, vntr_join_channels4(rgb, s.s37bf));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float mask = vntr_overscan_mask_at(overscan_mask, size, p).x;
    vntr_tex_write(destination, p, vntr_color_head_pixel(vntr_tex_read(source, p), mask, head));
  }
}

__kernel void kernel_film_saturation(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float level, float saturation) {
  VNTR_RGB_STEP_FOUR_PIXELS(source, destination, vntr_color_head_saturation_rgb, level, saturation);
}
