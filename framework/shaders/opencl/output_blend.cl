// The processed picture mixed with the unprocessed frame (shared/output_blend.h).
#include "sampling.h"
#include "shared/output_blend.h"

__kernel void kernel_vantrell_output_blend(VNTR_TEX2D_IN inTexture, VNTR_TEX2D_OUT outTexture,
                                           VNTR_TEX2D_IN source, float opacity) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(outTexture) || gid.y >= vntr_tex_height(outTexture)) return;
  vntr_tex_write(outTexture, gid,
                 vntr_output_blend(vntr_tex_read(inTexture, gid), vntr_tex_read(source, gid),
                                   opacity));
}
