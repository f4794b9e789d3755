#include "sampling.h"
#include "shared/film_print.h"

// One entry of the print table: the print curves (shared/film_print.h) at the colour the
// identity table holds there.
__kernel void kernel_film_print_lut(VNTR_TEX3D_IN source, VNTR_TEX3D_OUT destination,
                                    float effective_exposure, uint print_film_emulation,
                                    float effective_contrast, float print_density,
                                    float color_density, int model) {
  const int4 p = (int4)(get_global_id(0), get_global_id(1), get_global_id(2), 0);
  if (p.x >= vntr_tex_width(destination) || p.y >= vntr_tex_height(destination) ||
      p.z >= vntr_tex_depth(destination)) {
    return;
  }
  vntr_tex_write3(destination, p,
                  vntr_print_table_entry(vntr_tex_read3(source, p), effective_exposure,
                                         print_film_emulation, effective_contrast,
                                         print_density, color_density, model));
}

// The print table applied to the image at the opacity; alpha is the source's.
__kernel void kernel_film_print(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                VNTR_TEX3D_IN DLut, float opacity) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 in = vntr_tex_read(source, gid);
  vntr_tex_write(destination, gid, vntr_print_apply(in, vntr_lut3d_lookup(DLut, in.xyz), opacity));
}
