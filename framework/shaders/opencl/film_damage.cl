// Damage patches over the picture (shared/film_damage.h), up to six per launch. A work item
// takes a span of VNTR_FILM_DAMAGE_SPAN pixels along a row (the last of a row may hold fewer), in
// groups of four; a patch whose footprint cannot reach a span or a group is skipped before any
// pixel is read. Where no patch reaches, a launch in place leaves the pixels untouched and one
// into another texture copies them.
#include "effect_sampling.h"
#include "shared/film_damage.h"

// The four pixels from `first` (n of them inside the frame), with their mask values once a
// patch reaches them.
typedef struct {
  float4 c[4];
  float m[4];
  int loaded;
} film_damage_pixels;

static inline void film_damage_read(VNTR_TEX2D_IN source, int2 first, int n, film_damage_pixels* px) {
  if (n == 4) {
    const float16 v = vntr_tex_read4(source, first);
    px->c[0] = v.s0123;
    px->c[1] = v.s4567;
    px->c[2] = v.s89ab;
    px->c[3] = v.scdef;
  } else {
    for (int k = 0; k < n; ++k) px->c[k] = vntr_tex_read(source, first + (int2)(k, 0));
  }
}

static inline void film_damage_store(VNTR_TEX2D_OUT destination, int2 first, int n, const film_damage_pixels* px) {
  if (n == 4) {
    vntr_tex_write4(destination, first, (float16)(px->c[0], px->c[1], px->c[2], px->c[3]));
  } else {
    for (int k = 0; k < n; ++k) vntr_tex_write(destination, first + (int2)(k, 0), px->c[k]);
  }
}

// Whether the patch may reach the n pixels from `first`.
static inline int film_damage_reaches(VNTR_TEX2D_IN patch, __global const patch_params_t* params, int2 first, int n,
                                      int2 size) {
  return vntr_film_damage_reaches(*params, convert_float2(vntr_tex_size(patch)), convert_float2(size),
                                  (float)first.x + 0.5f, (float)(first.x + n) - 0.5f, (float)first.y + 0.5f);
}

static inline void film_damage_patch(VNTR_TEX2D_IN patch, __global const patch_params_t* params,
                                     VNTR_TEX2D_IN source, VNTR_TEX2D_IN mask, int2 first, int n, int2 size,
                                     film_damage_pixels* px) {
  if (!film_damage_reaches(patch, params, first, n, size)) return;
  const patch_params_t r = *params;
  const float2 patch_size = convert_float2(vntr_tex_size(patch)), frame = convert_float2(size);
  const float y = (float)first.y + 0.5f;
  if (!px->loaded) {
    film_damage_read(source, first, n, px);
    for (int k = 0; k < n; ++k) px->m[k] = vntr_overscan_mask_at(mask, size, first + (int2)(k, 0)).x;
    px->loaded = 1;
  }
  const VNTR_FilmDamageFootprint f = vntr_film_damage_footprint(r, patch_size, frame);
  for (int k = 0; k < n; ++k) {
    const float2 t = vntr_film_damage_coord(f, (float2)((float)(first.x + k) + 0.5f, y));
    if (t.x >= 0.0f) px->c[k] = vntr_film_damage_blend(px->c[k], vntr_tex_sample_linear_norm(patch, t), r, px->m[k]);
  }
}

#define FILM_DAMAGE_PARAM(i) , VNTR_TEX2D_IN patch##i, __global const patch_params_t* params##i
#define FILM_DAMAGE_REACH(i) reach |= film_damage_reaches(patch##i, params##i, first, span, size) << i;
#define FILM_DAMAGE_APPLY(i) \
  if (reach & (1 << i)) film_damage_patch(patch##i, params##i, source, mask, at, n, size, &px);
#define FILM_DAMAGE_KERNEL(name, params, reaches, apply)                                                \
  __kernel void name(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination params, VNTR_TEX2D_IN mask) {     \
    VNTR_PIXELS_OR_RETURN(destination, VNTR_FILM_DAMAGE_SPAN);                                          \
    const int2 size = vntr_tex_size(destination);                                                       \
    const int span = min(VNTR_FILM_DAMAGE_SPAN, width - first.x);                                       \
    const int in_place = vntr_tex_aliases(source, destination);                                         \
    int reach = 0;                                                                                      \
    reaches if (!reach && in_place) return;                                                             \
    for (int x = first.x; x < first.x + span; x += 4) {                                                 \
      const int2 at = (int2)(x, first.y);                                                               \
      const int n = min(4, first.x + span - x);                                                         \
      film_damage_pixels px;                                                                            \
      px.loaded = 0;                                                                                    \
      apply if (!px.loaded) {                                                                           \
        if (in_place) continue;                                                                         \
        film_damage_read(source, at, n, &px);                                                           \
      }                                                                                                 \
      film_damage_store(destination, at, n, &px);                                                       \
    }                                                                                                   \
  }

#define FD_P1 FILM_DAMAGE_PARAM(0)
#define FD_P2 FD_P1 FILM_DAMAGE_PARAM(1)
#define FD_P3 FD_P2 FILM_DAMAGE_PARAM(2)
#define FD_P4 FD_P3 FILM_DAMAGE_PARAM(3)
#define FD_P5 FD_P4 FILM_DAMAGE_PARAM(4)
#define FD_P6 FD_P5 FILM_DAMAGE_PARAM(5)
#define FD_R1 FILM_DAMAGE_REACH(0)
#define FD_R2 FD_R1 FILM_DAMAGE_REACH(1)
#define FD_R3 FD_R2 FILM_DAMAGE_REACH(2)
#define FD_R4 FD_R3 FILM_DAMAGE_REACH(3)
#define FD_R5 FD_R4 FILM_DAMAGE_REACH(4)
#define FD_R6 FD_R5 FILM_DAMAGE_REACH(5)
#define FD_A1 FILM_DAMAGE_APPLY(0)
#define FD_A2 FD_A1 FILM_DAMAGE_APPLY(1)
#define FD_A3 FD_A2 FILM_DAMAGE_APPLY(2)
#define FD_A4 FD_A3 FILM_DAMAGE_APPLY(3)
#define FD_A5 FD_A4 FILM_DAMAGE_APPLY(4)
#define FD_A6 FD_A5 FILM_DAMAGE_APPLY(5)

FILM_DAMAGE_KERNEL(kernel_vantrell_patch01_overlay, FD_P1, FD_R1, FD_A1)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch02_overlay, FD_P2, FD_R2, FD_A2)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch03_overlay, FD_P3, FD_R3, FD_A3)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch04_overlay, FD_P4, FD_R4, FD_A4)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch05_overlay, FD_P5, FD_R5, FD_A5)
FILM_DAMAGE_KERNEL(kernel_vantrell_patch06_overlay, FD_P6, FD_R6, FD_A6)
