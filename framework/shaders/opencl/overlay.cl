// An overlay image laid over the source at a pixel offset (shared/overlay.h).
#include "sampling.h"
#include "shared/overlay.h"

__kernel void kernel_overlay_image(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                   VNTR_TEX2D_IN overlay, float opacity, uint is_h_flipped,
                                   uint is_v_flipped, float2 offset) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 base = vntr_tex_read(source, gid);
  const int qx = vntr_overlay_coord(gid.x, offset.x, vntr_tex_width(overlay), is_h_flipped);
  const int qy = vntr_overlay_coord(gid.y, offset.y, vntr_tex_height(overlay), is_v_flipped);
  const float4 over = qx < 0 || qy < 0 ? (float4)(0.0f) : vntr_tex_read(overlay, (int2)(qx, qy));
  vntr_tex_write(destination, gid, vntr_overlay_image(base, over, opacity));
}
