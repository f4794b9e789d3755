#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::cos;
using std::sin;
#endif

// Pixels along a row one work item of the patch overlay kernels draws.
#define VNTR_FILM_DAMAGE_SPAN 32

// One damage patch as the patch overlay kernels receive it, one record per patch.
typedef struct {
  vntr_float2 position;
  vntr_float2 scale;
  float viewport_scale;
  float angle;
  float warp[9];  // row-major 3x3
  float opacity;
  float chromaticity;
  vntr_bool flip_vertical;
  vntr_bool flip_horizontal;
  vntr_bool inverse;
  vntr_bool overlay;
  vntr_uint mask_mode;
} patch_params_t;

// The patch drawing. A patch covers a footprint of (texture size x scale) pixels centred at
// `position` (fractions of the frame), turned by `angle` radians; inside it, footprint
// coordinates u in the unit square read the patch image at warp^-1(u) (the warp maps the unit
// square onto the warped quadrilateral), mirrored by the flips.

// What drawing one patch needs at every pixel, worked out once per patch: the footprint's
// centre and size in pixels, the turn, the adjugate of the row-major warp (warp^-1 up to the
// homogeneous divide) and the flips.
typedef struct {
  vntr_float2 centre;
  vntr_float2 size;
  float cos_angle, sin_angle;
  float unwarp[9];
  vntr_bool flip_vertical, flip_horizontal;
} VNTR_FilmDamageFootprint;

VNTR_INLINE VNTR_FilmDamageFootprint vntr_film_damage_footprint(patch_params_t r, vntr_float2 patch_size,
                                                                vntr_float2 frame) {
  VNTR_FilmDamageFootprint f;
  f.centre = vntr_make_float2(r.position.x * frame.x, r.position.y * frame.y);
  f.size = vntr_make_float2(patch_size.x * r.scale.x, patch_size.y * r.scale.y);
  f.cos_angle = cos(r.angle);
  f.sin_angle = sin(r.angle);
  const float* m = r.warp;
  f.unwarp[0] = m[4] * m[8] - m[5] * m[7];
  f.unwarp[1] = m[2] * m[7] - m[1] * m[8];
  f.unwarp[2] = m[1] * m[5] - m[2] * m[4];
  f.unwarp[3] = m[5] * m[6] - m[3] * m[8];
  f.unwarp[4] = m[0] * m[8] - m[2] * m[6];
  f.unwarp[5] = m[2] * m[3] - m[0] * m[5];
  f.unwarp[6] = m[3] * m[7] - m[4] * m[6];
  f.unwarp[7] = m[1] * m[6] - m[0] * m[7];
  f.unwarp[8] = m[0] * m[4] - m[1] * m[3];
  f.flip_vertical = r.flip_vertical;
  f.flip_horizontal = r.flip_horizontal;
  return f;
}

// Whether a pixel centre (x, y) with x in [x0, x1] may lie in the footprint of a patch of
// `patch_size` texels in a frame of `frame` pixels: false only where every such centre is
// beyond the footprint's circumcircle, with a margin for rounding.
VNTR_DEVICE int vntr_film_damage_reaches(patch_params_t r, vntr_float2 patch_size, vntr_float2 frame, float x0,
                                         float x1, float y) {
  const float cx = r.position.x * frame.x, dy = y - r.position.y * frame.y;
  const float dx = fmax(0.0f, fmax(x0 - cx, cx - x1));
  const float fw = patch_size.x * r.scale.x, fh = patch_size.y * r.scale.y;
  return 4.0f * (dx * dx + dy * dy) <= (fw * fw + fh * fh) * 1.001f + 4.0f;
}

// The patch image coordinate (unit square) that frame pixel centre `p` shows, or (-1, -1)
// outside the patch.
VNTR_INLINE vntr_float2 vntr_film_damage_coord(VNTR_FilmDamageFootprint f, vntr_float2 p) {
  const float dx = p.x - f.centre.x, dy = p.y - f.centre.y;
  const float fw = f.size.x, fh = f.size.y;
  const vntr_float2 outside = vntr_make_float2(-1.0f, -1.0f);
  // Beyond the footprint's circumcircle whatever the angle.
  if (4.0f * (dx * dx + dy * dy) > fw * fw + fh * fh) return outside;
  const float c = f.cos_angle, s = f.sin_angle;
  const vntr_float2 u =
      vntr_make_float2((c * dx + s * dy) / fw + 0.5f, (-s * dx + c * dy) / fh + 0.5f);
  if (u.x < 0.0f || u.y < 0.0f || u.x >= 1.0f || u.y >= 1.0f) return outside;
  const float* m = f.unwarp;
  const float w = m[6] * u.x + m[7] * u.y + m[8];
  vntr_float2 t = vntr_make_float2((m[0] * u.x + m[1] * u.y + m[2]) / w, (m[3] * u.x + m[4] * u.y + m[5]) / w);
  if (!(t.x >= 0.0f && t.y >= 0.0f && t.x < 1.0f && t.y < 1.0f)) return outside;
  if (f.flip_horizontal) t.x = 1.0f - t.x;
  if (f.flip_vertical) t.y = 1.0f - t.y;
  return t;
}

// One patch texel over the picture. The patch images are luminance masks (white damage on
// black, no alpha): the light a texel adds is its Rec.601 luma mixed towards its own colour
// by the chromaticity, times opacity x mask. A positive patch (dirt on the negative) adds it,
// so damage prints light; an inverse one (dirt on the print) subtracts it. Black texels leave
// the picture exactly; the base alpha stays.
VNTR_DEVICE vntr_float4 vntr_film_damage_blend(vntr_float4 base, vntr_float4 texel,
                                               patch_params_t r, float mask) {
  const float k = (r.inverse ? -r.opacity : r.opacity) * mask;
  const float l = 0.299f * texel.x + 0.587f * texel.y + 0.114f * texel.z;
  return vntr_make_float4(base.x + (l + (texel.x - l) * r.chromaticity) * k,
                          base.y + (l + (texel.y - l) * r.chromaticity) * k,
                          base.z + (l + (texel.z - l) * r.chromaticity) * k, base.w);
}
