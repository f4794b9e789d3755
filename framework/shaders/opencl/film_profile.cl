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

// The step's mix (shared/film_profile.h) of one pixel's table input with its responses from the
// three tables.
static inline float4 film_profile_mix(float4 input, float4 under, float4 normal, float4 over, float4 black,
                                      float4 white, float opacity, float iso_index, float mixing_opacity,
                                      uint compensate_paper) {
  return vntr_film_profile_mix(input, vntr_film_profile_response(under, normal, over, iso_index, mixing_opacity),
                               black, white, opacity, compensate_paper);
}

// A measured film or print stock (shared/film_profile.h); alpha is the source's. Four pixels
// along a row per work item, their curves as one float16 and their three lookups sharing the
// cells (the last of a row may hold fewer, computed one by one); the responses to black and
// white once per work item.
__kernel void kernel_vantrell_film_profile(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                           VNTR_TEX3D_IN under, VNTR_TEX3D_IN normal,
                                           VNTR_TEX3D_IN over, float opacity, float iso_index,
                                           float mixing_opacity, float compression_strength,
                                           float compression_scale, uint compensate_paper) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  float4 black = (float4)(0.0f), white = (float4)(1.0f);
  if (compensate_paper) {
    black = film_profile_paper_end(under, normal, over, 0, iso_index, mixing_opacity);
    white = film_profile_paper_end(under, normal, over, 1, iso_index, mixing_opacity);
  }
#define FILM_PROFILE_MIX(input, v, lanes)                                                                  \
  film_profile_mix((input).lanes, (v)[0].lanes, (v)[1].lanes, (v)[2].lanes, black, white, opacity, iso_index, \
                   mixing_opacity, compensate_paper)
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    const float16 input = vntr_film_profile_compress(in, compression_strength, compression_scale);
    float16 v[3];
    vntr_lut3d_lookup3x4(under, normal, over, input, v);
    const float16 mixed = (float16)(FILM_PROFILE_MIX(input, v, s0123), FILM_PROFILE_MIX(input, v, s4567),
                                    FILM_PROFILE_MIX(input, v, s89ab), FILM_PROFILE_MIX(input, v, scdef));
    const float16 out = vntr_film_profile_expand(mixed, compression_strength, compression_scale);
    vntr_tex_write4(destination, first, film_profile_with_alpha(out, in));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float4 in = vntr_tex_read(source, p);
    const float4 input = vntr_film_profile_compress(in, compression_strength, compression_scale);
    float4 v[3];
    vntr_lut3d_lookup3(under, normal, over, input.xyz, v);
    const float4 out =
        vntr_film_profile_expand(FILM_PROFILE_MIX(input, v, s0123), compression_strength, compression_scale);
    vntr_tex_write(destination, p, (float4)(out.xyz, in.w));
  }
#undef FILM_PROFILE_MIX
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
