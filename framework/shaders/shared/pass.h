#pragma once

#include "portable.h"

// Sampling of "kernel_vantrell_pass" when source and destination sizes differ, per axis:
// destination pixel g maps to p = g / (dst - 1) * (src - 1) (the centre, (src - 1) / 2, for a
// one-pixel destination), and the source is averaged over the box [p - h, p + h] with
// h = max(src / dst, 1) / 2, each texel weighted by its overlap with the box.

VNTR_DEVICE float vntr_pass_position(vntr_int g, vntr_int dst, vntr_int src) {
  if (dst <= 1) return 0.5f * (float)(src - 1);
  return (float)g / (float)(dst - 1) * (float)(src - 1);
}

VNTR_DEVICE float vntr_pass_half_width(vntr_int dst, vntr_int src) {
  return 0.5f * fmax((float)src / (float)dst, 1.0f);
}

// The first and last texel that the box [p - h, p + h] overlaps, inside [0, src - 1].
VNTR_DEVICE vntr_int vntr_pass_first(float p, float h) {
  const vntr_int i = (vntr_int)floor(p - h + 0.5f);
  return i < 0 ? 0 : i;
}

VNTR_DEVICE vntr_int vntr_pass_last(float p, float h, vntr_int src) {
  const vntr_int i = (vntr_int)ceil(p + h - 0.5f);
  return i > src - 1 ? src - 1 : i;
}

// Overlap of texel i's cell [i - 0.5, i + 0.5] with the box.
VNTR_DEVICE float vntr_pass_weight(vntr_int i, float p, float h) {
  const float overlap = fmin((float)i + 0.5f, p + h) - fmax((float)i - 0.5f, p - h);
  return overlap > 0.0f ? overlap : 0.0f;
}
