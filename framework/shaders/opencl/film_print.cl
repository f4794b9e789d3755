#include "effect_sampling.h"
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

// The print table applied to the image at the opacity; alpha is the source's. At opacity 0 (the
// default print settings) that is the source, copied without a lookup. Eight pixels along a row
// per work item, looked up four at a time (the last of a row may hold fewer, computed one by one).
static inline float4 film_print_pixel(float4 in, VNTR_TEX3D_IN table, float opacity) {
  return opacity == 0.0f ? in : vntr_print_apply(in, vntr_lut3d_lookup(table, in.xyz), opacity);
}

static inline float16 film_print_looked_up4(float16 in, VNTR_TEX3D_IN table, float opacity) {
  const float16 t = vntr_lut3d_lookup4(table, in);
  return (float16)(vntr_print_apply(in.s0123, t.s0123, opacity), vntr_print_apply(in.s4567, t.s4567, opacity),
                   vntr_print_apply(in.s89ab, t.s89ab, opacity), vntr_print_apply(in.scdef, t.scdef, opacity));
}

// Four pixels from `first` along the row.
static inline void film_print_four(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, VNTR_TEX3D_IN table,
                                   float opacity, int2 first) {
  const float16 in = vntr_tex_read4(source, first);
  vntr_tex_write4(destination, first, opacity == 0.0f ? in : film_print_looked_up4(in, table, opacity));
}

__kernel void kernel_film_print(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                VNTR_TEX3D_IN DLut, float opacity) {
  VNTR_PIXELS_OR_RETURN(destination, 8);
  if (first.x + 8 <= width) {
    film_print_four(source, destination, DLut, opacity, first);
    film_print_four(source, destination, DLut, opacity, first + (int2)(4, 0));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p, film_print_pixel(vntr_tex_read(source, p), DLut, opacity));
  }
}
