#pragma once

#include "color_math.h"
#include "log_exp.h"
#include "portable.h"

// The film profile step (docs/effect-kernels.md, film_profile): three response tables of a
// stock (under-, normally and over-exposed negative) blended by the exposure index, an
// optional compression of the table input that is undone after the step, and an optional
// paper compensation of the table result. And the re-encoding between the Rec.709 and sRGB
// curves that runs before it.

#ifndef __OPENCL_VERSION__
using std::exp;
using std::expm1;
using std::log1p;
#endif

// Compression strength at impact 1: the curve is log10(1 + 9 x) there.
#define VNTR_FILM_PROFILE_COMPRESSION_STRENGTH 9.0f
// Strengths up to this leave the colour unchanged.
#define VNTR_FILM_PROFILE_MIN_STRENGTH 1e-6f
// Paper ranges up to this are not stretched.
#define VNTR_FILM_PROFILE_MIN_PAPER_RANGE 1e-6f

// The curves' log1p and expm1 (of arguments >= 0): the device's own forms of log_exp.h there.
#ifdef __OPENCL_VERSION__
#define VNTR_FILM_PROFILE_LOG1P vntr_log1p_nonnegative
#define VNTR_FILM_PROFILE_EXPM1 vntr_expm1_nonnegative
#else
#define VNTR_FILM_PROFILE_LOG1P log1p
#define VNTR_FILM_PROFILE_EXPM1 expm1
#endif

// The weight of the normal table for an exposure index in stops: exp(-0.5 (2 iso)^2).
VNTR_DEVICE float vntr_film_profile_mixing_opacity(float iso_index) {
  const float e = 2.0f * iso_index;
  return exp(-0.5f * e * e);
}

// The compression strength sent to the device: 0 (the identity) when compression is off.
VNTR_DEVICE float vntr_film_profile_strength(vntr_bool compression_enabled, float compression_impact) {
  return compression_enabled ? VNTR_FILM_PROFILE_COMPRESSION_STRENGTH * compression_impact : 0.0f;
}

// The curves' per-frame constant ln(1 + s).
VNTR_DEVICE float vntr_film_profile_scale(float s) { return log1p(s); }

// The compression curve for a type T: float on both sides and, on the device, float4 and float16
// (one or four RGBA pixels a call, every lane; the caller puts alpha back). `scale` is
// vntr_film_profile_scale(s); strengths up to the minimum are the identity.
//   compress: log(1 + s x) / log(1 + s) for x >= 0 and its tangent at 0 below: 0 and 1 stay, the
//             shadows open and the highlights close.
//   expand:   its inverse.
// The piece is chosen by a conditional expression (per lane on a vector); the logarithm's
// argument is clamped so that the unchosen lanes stay finite. Both pieces share one division, as
// a multiplication by its reciprocal.
#define VNTR_FILM_PROFILE_CURVES(T)                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_film_profile_compress(T x, float s, float scale) {         \
    if (!(s > VNTR_FILM_PROFILE_MIN_STRENGTH)) return x;                                          \
    return (x >= 0.0f ? VNTR_FILM_PROFILE_LOG1P(s * fmax(x, 0.0f)) : x * s) * (1.0f / scale);     \
  }                                                                                               \
                                                                                                  \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_film_profile_expand(T y, float s, float scale) {           \
    if (!(s > VNTR_FILM_PROFILE_MIN_STRENGTH)) return y;                                          \
    return (y >= 0.0f ? VNTR_FILM_PROFILE_EXPM1(fmax(y, 0.0f) * scale) : y * scale) * (1.0f / s); \
  }                                                                                               \
                                                                                                  \
  /* base (1 - opacity) + over opacity, as the Normal blend at an opacity mixes. */               \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_film_profile_lerp(T base, T over, float opacity) {         \
    return base * (1.0f - opacity) + over * opacity;                                              \
  }                                                                                               \
                                                                                                  \
  /* Paper compensation as a stretch from `low` by `gain` (vntr_film_profile_paper_gain), */      \
  /* clamped to [0, 1]; a gain of 0 leaves the value as it is. */                                 \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_film_profile_stretch(T v, T low, T gain) {                 \
    return gain > 0.0f ? fmin(fmax((v - low) * gain, 0.0f), 1.0f) : v;                            \
  }

VNTR_FILM_PROFILE_CURVES(float)
#ifdef __OPENCL_VERSION__
VNTR_FILM_PROFILE_CURVES(float4)
VNTR_FILM_PROFILE_CURVES(float16)
#endif

VNTR_DEVICE vntr_float4 vntr_film_profile_compress_rgb(vntr_float4 c, float s, float scale) {
  return vntr_make_float4(vntr_film_profile_compress(c.x, s, scale), vntr_film_profile_compress(c.y, s, scale),
                          vntr_film_profile_compress(c.z, s, scale), c.w);
}

VNTR_DEVICE vntr_float4 vntr_film_profile_expand_rgb(vntr_float4 c, float s, float scale) {
  return vntr_make_float4(vntr_film_profile_expand(c.x, s, scale), vntr_film_profile_expand(c.y, s, scale),
                          vntr_film_profile_expand(c.z, s, scale), c.w);
}

// The weight of the under- or over-exposed table in the response: 1 - mixing_opacity.
VNTR_DEVICE float vntr_film_profile_side_weight(float mixing_opacity) { return 1.0f - mixing_opacity; }

// The response at one table input: `normal` moved towards `under` (iso_index <= 0) or
// `over` (iso_index > 0) by 1 - mixing_opacity.
VNTR_DEVICE vntr_float4 vntr_film_profile_response(vntr_float4 under, vntr_float4 normal,
                                                   vntr_float4 over, float iso_index,
                                                   float mixing_opacity) {
  const vntr_float4 side = iso_index <= 0.0f ? under : over;
  const float w = vntr_film_profile_side_weight(mixing_opacity);
  return vntr_make_float4(vntr_film_profile_lerp(normal.x, side.x, w), vntr_film_profile_lerp(normal.y, side.y, w),
                          vntr_film_profile_lerp(normal.z, side.z, w), normal.w);
}

// Paper compensation of one channel: the range between the responses to black and to white
// (either order) stretched to [0, 1], clamped; a range up to the minimum is left as it is. The
// stretch's start and gain (its reciprocal, 0 for a range up to the minimum) serve every pixel.
VNTR_DEVICE float vntr_film_profile_paper_gain(float black, float white) {
  const float range = fmax(black, white) - fmin(black, white);
  return range > VNTR_FILM_PROFILE_MIN_PAPER_RANGE ? 1.0f / range : 0.0f;
}

VNTR_DEVICE float vntr_film_profile_paper(float v, float black, float white) {
  return vntr_film_profile_stretch(v, fmin(black, white), vntr_film_profile_paper_gain(black, white));
}

VNTR_DEVICE vntr_float4 vntr_film_profile_paper_rgb(vntr_float4 c, vntr_float4 black,
                                                    vntr_float4 white) {
  return vntr_make_float4(vntr_film_profile_paper(c.x, black.x, white.x),
                          vntr_film_profile_paper(c.y, black.y, white.y),
                          vntr_film_profile_paper(c.z, black.z, white.z), c.w);
}

// The mix of the table input `input` (the source compressed) with the response there: paper
// compensation by the responses at black and white when asked, then the mix by `opacity`.
// The step's output is this expanded, with the source's alpha.
VNTR_DEVICE vntr_float4 vntr_film_profile_mix(vntr_float4 input, vntr_float4 response,
                                              vntr_float4 paper_black, vntr_float4 paper_white,
                                              float opacity, vntr_bool compensate_paper) {
  const vntr_float4 paper =
      compensate_paper ? vntr_film_profile_paper_rgb(response, paper_black, paper_white) : response;
  return vntr_make_float4(vntr_film_profile_lerp(input.x, paper.x, opacity),
                          vntr_film_profile_lerp(input.y, paper.y, opacity),
                          vntr_film_profile_lerp(input.z, paper.z, opacity), input.w);
}

// The step's output from the table input `input` (the source compressed), the response there
// and the responses at black and white; the source's alpha.
VNTR_DEVICE vntr_float4 vntr_film_profile_finish(vntr_float4 source, vntr_float4 input,
                                                 vntr_float4 response, vntr_float4 paper_black,
                                                 vntr_float4 paper_white, float opacity, float strength,
                                                 float scale, vntr_bool compensate_paper) {
  const vntr_float4 out = vntr_film_profile_expand_rgb(
      vntr_film_profile_mix(input, response, paper_black, paper_white, opacity, compensate_paper), strength,
      scale);
  return vntr_make_float4(out.x, out.y, out.z, source.w);
}

// The table input of a source colour.
VNTR_DEVICE vntr_float4 vntr_film_profile_input(vntr_float4 source, float strength, float scale) {
  return vntr_film_profile_compress_rgb(source, strength, scale);
}

// Re-encoding before the film profile, per channel; alpha kept. Direction clear takes
// Rec.709 code values to sRGB ones (Rec.709 decode, then sRGB encode, in the one-power form of
// color_math.h); direction set encodes with the Rec.709 curve, then decodes with the sRGB one.
VNTR_DEVICE vntr_float4 vntr_film_profile_normalize(vntr_float4 c, vntr_bool direction) {
  return direction ? vntr_make_float4(vntr_srgb_decode(vntr_rec709_encode(c.x)),
                                      vntr_srgb_decode(vntr_rec709_encode(c.y)),
                                      vntr_srgb_decode(vntr_rec709_encode(c.z)), c.w)
                   : vntr_make_float4(vntr_rec709_to_srgb(c.x), vntr_rec709_to_srgb(c.y),
                                      vntr_rec709_to_srgb(c.z), c.w);
}
