#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::cos;
using std::sin;
#endif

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

// warp^-1(u) with the homogeneous divide, through the adjugate of the row-major 3x3.
VNTR_DEVICE vntr_float2 vntr_film_damage_unwarp(const float* m, vntr_float2 u) {
  const float a = m[4] * m[8] - m[5] * m[7], b = m[2] * m[7] - m[1] * m[8],
              c = m[1] * m[5] - m[2] * m[4];
  const float d = m[5] * m[6] - m[3] * m[8], e = m[0] * m[8] - m[2] * m[6],
              f = m[2] * m[3] - m[0] * m[5];
  const float g = m[3] * m[7] - m[4] * m[6], h = m[1] * m[6] - m[0] * m[7],
              i = m[0] * m[4] - m[1] * m[3];
  const float w = g * u.x + h * u.y + i;
  return vntr_make_float2((a * u.x + b * u.y + c) / w, (d * u.x + e * u.y + f) / w);
}

// The patch image coordinate (unit square) that frame pixel centre `p` of a frame of `frame`
// pixels shows, or (-1, -1) outside the patch.
VNTR_DEVICE vntr_float2 vntr_film_damage_coord(patch_params_t r, vntr_float2 patch_size,
                                               vntr_float2 p, vntr_float2 frame) {
  const float dx = p.x - r.position.x * frame.x, dy = p.y - r.position.y * frame.y;
  const float fw = patch_size.x * r.scale.x, fh = patch_size.y * r.scale.y;
  const vntr_float2 outside = vntr_make_float2(-1.0f, -1.0f);
  // Beyond the footprint's circumcircle whatever the angle.
  if (4.0f * (dx * dx + dy * dy) > fw * fw + fh * fh) return outside;
  const float c = cos(r.angle), s = sin(r.angle);
  const vntr_float2 u =
      vntr_make_float2((c * dx + s * dy) / fw + 0.5f, (-s * dx + c * dy) / fh + 0.5f);
  if (u.x < 0.0f || u.y < 0.0f || u.x >= 1.0f || u.y >= 1.0f) return outside;
  vntr_float2 t = vntr_film_damage_unwarp(r.warp, u);
  if (!(t.x >= 0.0f && t.y >= 0.0f && t.x < 1.0f && t.y < 1.0f)) return outside;
  if (r.flip_horizontal) t.x = 1.0f - t.x;
  if (r.flip_vertical) t.y = 1.0f - t.y;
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
