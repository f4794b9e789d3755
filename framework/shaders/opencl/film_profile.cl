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
    const float16 a = vntr_tex_read4(source, first), b = vntr_tex_read4(source, second);
    const float8 r = film_profile_normalize8((float8)(a.s048c, b.s048c), direction);
    const float8 g = film_profile_normalize8((float8)(a.s159d, b.s159d), direction);
    const float8 bl = film_profile_normalize8((float8)(a.s26ae, b.s26ae), direction);
    vntr_tex_write4(destination, first,
                    (float16)(r.s0, g.s0, bl.s0, a.s3, r.s1, g.s1, bl.s1, a.s7, r.s2, g.s2, bl.s2, a.sb, r.s3,
                              g.s3, bl.s3, a.sf));
    vntr_tex_write4(destination, second,
                    (float16)(r.s4, g.s4, bl.s4, b.s3, r.s5, g.s5, bl.s5, b.s7, r.s6, g.s6, bl.s6, b.sb, r.s7,
                              g.s7, bl.s7, b.sf));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p, vntr_film_profile_normalize(vntr_tex_read(source, p), direction));
  }
}
