#include "effect_sampling.h"
#include "shared/film_profile.h"

// The blended response of the three tables at a table input.
static inline float4 film_profile_response(VNTR_TEX3D_IN under, VNTR_TEX3D_IN normal,
                                           VNTR_TEX3D_IN over, float4 input, float iso_index,
                                           float mixing_opacity) {
  return vntr_film_profile_response(vntr_lut3d_lookup(under, input.xyz),
                                    vntr_lut3d_lookup(normal, input.xyz),
                                    vntr_lut3d_lookup(over, input.xyz), iso_index,
                                    mixing_opacity);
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

// A measured film or print stock (shared/film_profile.h); alpha is the source's.
__kernel void kernel_vantrell_film_profile(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                           VNTR_TEX3D_IN under, VNTR_TEX3D_IN normal,
                                           VNTR_TEX3D_IN over, float opacity, float iso_index,
                                           float mixing_opacity, uint compression_enabled,
                                           float compression_impact, uint compensate_paper) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 in = vntr_tex_read(source, gid);
  const float strength = vntr_film_profile_strength(compression_impact);
  const float4 input = vntr_film_profile_input(in, compression_enabled, strength);
  const float4 response =
      film_profile_response(under, normal, over, input, iso_index, mixing_opacity);
  float4 black = response;
  float4 white = response;
  if (compensate_paper) {
    black = film_profile_paper_end(under, normal, over, 0, iso_index, mixing_opacity);
    white = film_profile_paper_end(under, normal, over, 1, iso_index, mixing_opacity);
  }
  vntr_tex_write(destination, gid,
                 vntr_film_profile_finish(in, input, response, black, white, opacity,
                                          compression_enabled, strength, compensate_paper));
}

// Four pixels re-encoded as one float16: the curves on every lane, then the alpha lanes
// put back.
static inline float16 film_profile_normalize4(float16 c, uint direction) {
  const float16 v = direction ? vntr_srgb_decode(vntr_rec709_encode(c)) : vntr_rec709_to_srgb(c);
  return select(v, c, (int16)(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1));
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
