#include "effect_sampling.h"
#include "shared/film_profile.h"

// Four pixels' colours from `rgb`, their alphas from `alpha`.
static inline float16 film_profile_with_alpha(float16 rgb, float16 alpha) {
  return select(rgb, alpha, (int16)(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1));
}

// The blended response of the three tables at a table input.
VNTR_INLINE float4 film_profile_response(VNTR_TEX3D_IN under, VNTR_TEX3D_IN normal, VNTR_TEX3D_IN over,
                                         float4 input, float iso_index, float mixing_opacity) {
  float4 v[3];
  vntr_lut3d_lookup3(under, normal, over, input.xyz, v);
  return vntr_film_profile_response(v[0], v[1], v[2], iso_index, mixing_opacity);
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

// A measured film or print stock (shared/film_profile.h); alpha is the source's. Four pixels
// along a row per work item, their curves as one float16 (the last of a row may hold fewer,
// computed one by one); the responses to black and white once per work item.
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
#define FILM_PROFILE_MIX(input)                                                                           \
  vntr_film_profile_mix((input), film_profile_response(under, normal, over, (input), iso_index, mixing_opacity), \
                        black, white, opacity, compensate_paper)
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    const float16 input = vntr_film_profile_compress(in, compression_strength, compression_scale);
    const float16 mixed = (float16)(FILM_PROFILE_MIX(input.s0123), FILM_PROFILE_MIX(input.s4567),
                                    FILM_PROFILE_MIX(input.s89ab), FILM_PROFILE_MIX(input.scdef));
    const float16 out = vntr_film_profile_expand(mixed, compression_strength, compression_scale);
    vntr_tex_write4(destination, first, film_profile_with_alpha(out, in));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float4 in = vntr_tex_read(source, p);
    const float4 input = vntr_film_profile_compress(in, compression_strength, compression_scale);
    const float4 out = vntr_film_profile_expand(FILM_PROFILE_MIX(input), compression_strength, compression_scale);
    vntr_tex_write(destination, p, (float4)(out.xyz, in.w));
  }
#undef FILM_PROFILE_MIX
}

// Four pixels re-encoded as one float16: the curves on every lane, then the alpha lanes
// put back.
static inline float16 film_profile_normalize4(float16 c, uint direction) {
  return film_profile_with_alpha(direction ? vntr_srgb_decode(vntr_rec709_encode(c)) : vntr_rec709_to_srgb(c), c);
}

// Re-encoding of each channel between the Rec.709 and sRGB curves (shared/film_profile.h);
// alpha kept. Four pixels along a row per work item (the last of a row may hold fewer,
// computed one by one).
__kernel void kernel_vantrell_clut_normalize(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                             uint direction) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  if (first.x + 4 <= width) {
    vntr_tex_write4(destination, first,
                    film_profile_normalize4(vntr_tex_read4(source, first), direction));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p, vntr_film_profile_normalize(vntr_tex_read(source, p), direction));
  }
}
