#include "effect_sampling.h"
#include "shared/film_profile.h"

// Four pixels' colours from `rgb`, their alphas from `alpha`.
static inline float16 film_profile_with_alpha(float16 rgb, float16 alpha) {
  return select(rgb, alpha, (int16)(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1));
}

// The corner texel of a table at black (white 0) or white (white 1): what its lookup of
// black or white returns.
static inline float4 film_profile_corner(VNTR_TEX3D_IN table, int white) {
  const int i = white ? vntr_tex_width(table) - 1 : 0;
  return vntr_tex_read3(table, (int4)(i, i, i, 0));
}

// The blended response to black or white.
static inline float4 film_profile_paper_end(VNTR_TEX3D_IN under, VNTR_TEX3D_IN normal,
                                            VNTR_TEX3D_IN over, int white, float iso_index,
                                            float mixing_opacity) {
  return vntr_film_profile_response(film_profile_corner(under, white),
                                    film_profile_corner(normal, white),
                                    film_profile_corner(over, white), iso_index, mixing_opacity);
}

// The responses of four pixels at their table inputs: `normal` moved towards `side` by
// `side_weight`, the normal table alone when the side weighs nothing (the same values).
static inline float16 film_profile_response4(VNTR_TEX3D_IN normal, VNTR_TEX3D_IN side, float16 input,
                                             float side_weight) {
  if (side_weight == 0.0f) return vntr_lut3d_lookup4(normal, input);
  float16 v[2];
  vntr_lut3d_lookup2x4(normal, side, input, v);
  return vntr_film_profile_lerp(v[0], v[1], side_weight);
}

// The same for one pixel (xyz of the result).
static inline float4 film_profile_response(VNTR_TEX3D_IN normal, VNTR_TEX3D_IN side, float4 input,
                                           float side_weight) {
  if (side_weight == 0.0f) return vntr_lut3d_lookup(normal, input.xyz);
  float4 v[2];
  vntr_lut3d_lookup2(normal, side, input.xyz, v);
  return vntr_film_profile_lerp(v[0], v[1], side_weight);
}

// A measured film or print stock (shared/film_profile.h); alpha is the source's. Only the normal
// table and the one the exposure index leans to are read. Four pixels along a row per work item,
// their curves, responses and mix as float16 and their lookups sharing the cells (the last of a
// row may hold fewer, computed one by one); the paper compensation's start and gain once per work
// item (gain 0 without it).
__kernel void kernel_vantrell_film_profile(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                           VNTR_TEX3D_IN under, VNTR_TEX3D_IN normal,
                                           VNTR_TEX3D_IN over, float opacity, float iso_index,
                                           float mixing_opacity, float compression_strength,
                                           float compression_scale, uint compensate_paper) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  float4 low = (float4)(0.0f), gain = (float4)(0.0f);
  if (compensate_paper) {
    const float4 black = film_profile_paper_end(under, normal, over, 0, iso_index, mixing_opacity);
    const float4 white = film_profile_paper_end(under, normal, over, 1, iso_index, mixing_opacity);
    low = fmin(black, white);
    gain = (float4)(vntr_film_profile_paper_gain(black.x, white.x), vntr_film_profile_paper_gain(black.y, white.y),
                    vntr_film_profile_paper_gain(black.z, white.z), 0.0f);
  }
  const float side_weight = vntr_film_profile_side_weight(mixing_opacity);
  const float s = compression_strength, scale = compression_scale;
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    const float16 input = vntr_film_profile_compress(in, s, scale);
    const float16 response = iso_index <= 0.0f ? film_profile_response4(normal, under, input, side_weight)
                                               : film_profile_response4(normal, over, input, side_weight);
    const float16 paper =
        vntr_film_profile_stretch(response, (float16)(low, low, low, low), (float16)(gain, gain, gain, gain));
    const float16 out = vntr_film_profile_expand(vntr_film_profile_lerp(input, paper, opacity), s, scale);
    vntr_tex_write4(destination, first, film_profile_with_alpha(out, in));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float4 in = vntr_tex_read(source, p);
    const float4 input = vntr_film_profile_compress(in, s, scale);
    const float4 response = iso_index <= 0.0f ? film_profile_response(normal, under, input, side_weight)
                                              : film_profile_response(normal, over, input, side_weight);
    const float4 out = vntr_film_profile_expand(
        vntr_film_profile_lerp(input, vntr_film_profile_stretch(response, low, gain), opacity), s, scale);
    vntr_tex_write(destination, p, (float4)(out.xyz, in.w));
  }
}

// The curves of one direction on every lane of the colour channels of eight pixels, one float8 a
// channel.
static inline float8 film_profile_normalize8(float8 c, uint direction) {
  return direction ? vntr_srgb_decode(vntr_rec709_encode(c)) : vntr_rec709_to_srgb(c);
}

// Re-encoding of each channel between the Rec.709 and sRGB curves (shared/film_profile.h);
// alpha kept. Eight pixels along a row per work item, their red, green and blue lanes each
// re-encoded as one float8 (the last of a row may hold fewer, computed one by one).
__kernel void kernel_vantrell_clut_normalize(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                             uint direction) {
  VNTR_PIXELS_OR_RETURN(destination, 8);
  if (first.x + 8 <= width) {
    const int2 second = first + (int2)(4, 0);
    const float16 left = vntr_tex_read4(source, first), right = vntr_tex_read4(source, second);
    const float8 red = film_profile_normalize8((float8)(left.s048c, right.s048c), direction);
    const float8 green = film_profile_normalize8((float8)(left.s159d, right.s159d), direction);
    const float8 blue = film_profile_normalize8((float8)(left.s26ae, right.s26ae), direction);
    vntr_tex_write4(destination, first,
                    (float16)(red.s0, green.s0, blue.s0, left.s3, red.s1, green.s1, blue.s1, left.s7, red.s2,
                              green.s2, blue.s2, left.sb, red.s3, green.s3, blue.s3, left.sf));
    vntr_tex_write4(destination, second,
                    (float16)(red.s4, green.s4, blue.s4, right.s3, red.s5, green.s5, blue.s5, right.s7, red.s6,
                              green.s6, blue.s6, right.sb, red.s7, green.s7, blue.s7, right.sf));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p, vntr_film_profile_normalize(vntr_tex_read(source, p), direction));
  }
}
