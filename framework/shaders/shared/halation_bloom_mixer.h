#pragma once

#include "portable.h"

// The join of halation and bloom computed from the same source s: h the halation kernel's
// lit frame, g the bloom kernel's added glow. Per channel, alpha of s:
//   both on:        mask views (bloom, halation) 1 1: max(h - s, g); 1 0: g; 0 1: h - s;
//                   0 0: h + g
//   halation only:  halation mask view: h - s, else h
//   bloom only:     bloom mask view: g, else g + s
//   neither:        s
// Differences are not clamped.
VNTR_DEVICE vntr_float4 vntr_halation_bloom_mix(vntr_float4 s, vntr_float4 h, vntr_float4 g,
                                                vntr_bool bloom_enabled,
                                                vntr_bool halation_enabled,
                                                vntr_bool bloom_mask_mode,
                                                vntr_bool halation_mask_mode) {
  const vntr_float4 spill = vntr_make_float4(h.x - s.x, h.y - s.y, h.z - s.z, s.w);
  if (halation_enabled && bloom_enabled) {
    if (bloom_mask_mode && halation_mask_mode) {
      return vntr_make_float4(fmax(spill.x, g.x), fmax(spill.y, g.y), fmax(spill.z, g.z), s.w);
    }
    if (bloom_mask_mode) return vntr_make_float4(g.x, g.y, g.z, s.w);
    if (halation_mask_mode) return spill;
    return vntr_make_float4(h.x + g.x, h.y + g.y, h.z + g.z, s.w);
  }
  if (halation_enabled) return halation_mask_mode ? spill : vntr_make_float4(h.x, h.y, h.z, s.w);
  if (bloom_enabled) {
    if (bloom_mask_mode) return vntr_make_float4(g.x, g.y, g.z, s.w);
    return vntr_make_float4(g.x + s.x, g.y + s.y, g.z + s.z, s.w);
  }
  return s;
}
