// Damage patches over the picture (shared/film_damage.h), up to six per launch.
#include "effect_sampling.h"
#include "shared/film_damage.h"

static inline float4 film_damage_patch(VNTR_TEX2D_IN patch, __global const patch_params_t* params,
                                       float4 c, int2 p, int2 size, float mask) {
  const patch_params_t r = *params;
  const float2 t = vntr_film_damage_coord(r, convert_float2(vntr_tex_size(patch)),
                                          convert_float2(p) + 0.5f, convert_float2(size));
  if (t.x < 0.0f) return c;
  return vntr_film_damage_blend(c, vntr_tex_sample_linear_norm(patch, t), r, mask);
}

#define FILM_DAMAGE_PARAM(i) , VNTR_TEX2D_IN patch##i, __global const patch_params_t* params##i
#define FILM_DAMAGE_APPLY(i) c = film_damage_patch(patch##i, params##i, c, p, size, m);
#define FILM_DAMAGE_KERNEL(name, params, apply)                                       \
  __kernel void name(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination params,         \
                     VNTR_TEX2D_IN mask) {                                            \
    VNTR_PIXEL_OR_RETURN(destination);                                                \
    const float m = vntr_overscan_mask_at(mask, size, p).x;                           \
    float4 c = vntr_tex_read(source, p);                                              \
    apply vntr_tex_write(destination, p, c);                                          \
  }

#define FD_P1 FILM_DAMAGE_PARAM(0)
#define FD_P2 FD_P1 FILM_DAMAGE_PARAM(1)
#define FD_P3 FD_P2 FILM_DAMAGE_PARAM(2)
#define FD_P4 FD_P3 FILM_DAMAGE_PARAM(3)
#define FD_P5 FD_P4 FILM_DAMAGE_PARAM(4)
#define FD_P6 FD_P5 FILM_DAMAGE_PARAM(5)
#define FD_A1 FILM_DAMAGE_APPLY(0)
#define FD_A2 FD_A1 FILM_DAMAGE_APPLY(1)
#define FD_A3 FD_A2 FILM_DAMAGE_APPLY(2)
#define FD_A4 FD_A3 FILM_DAMAGE_APPLY(3)
#define FD_A5 FD_A4 FILM_DAMAGE_APPLY(4)
#define FD_A6 FD_A5 FILM_DAMAGE_APPLY(5)

FILM_DAMAGE_KERNEL(kernel_vantrell_patch01_overlay, FD_P1, FD_A1)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch02_overlay, FD_P2, FD_A2)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch03_overlay, FD_P3, FD_A3)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch04_overlay, FD_P4, FD_A4)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch05_overlay, FD_P5, FD_A5)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch06_overlay, FD_P6, FD_A6)
