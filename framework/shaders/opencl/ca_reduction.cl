// Chromatic-aberration reduction passes (shared/ca_reduction.h).
#include "effect_sampling.h"
#include "shared/ca_reduction.h"

// All images have the working size. Reads `ca_path` only at the pixel it writes, so it may
// be the destination.
__kernel void kernel_ca_reduction_overlay(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                          VNTR_TEX2D_IN ca_path, VNTR_TEX2D_IN ca_highlights,
                                          float ca_reduction, float ca_details) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p,
                 vntr_ca_path(vntr_tex_read(source, p), vntr_tex_read(ca_path, p),
                              vntr_tex_read(ca_highlights, p), ca_reduction, ca_details));
}

// A float working image's two rows around the relative position of an image row of `size`,
// from which ca_sample gives vntr_sample_bilinear at the relative position of pixel x: the
// row's part computed once (an image of `size` itself reads back its texels).
typedef struct {
  VNTR_TEX_ROW top;
  VNTR_TEX_ROW bottom;
  float fy;
  int width;  // of the working image
  int size;   // the width of the image written
} CaRows;

static inline CaRows ca_rows(VNTR_TEX2D_IN t, int2 size, int y) {
  const float at = vntr_resample_position(y, size.y, vntr_tex_height(t));
  const float base = floor(at);
  const int last = vntr_tex_height(t) - 1;
  const CaRows rows = {vntr_tex_row(t, clamp((int)base, 0, last)), vntr_tex_row(t, clamp((int)base + 1, 0, last)),
                       at - base, vntr_tex_width(t), size.x};
  return rows;
}

static inline float4 ca_sample(VNTR_TEX2D_IN t, CaRows rows, int x) {
  const float at = vntr_resample_position(x, rows.size, rows.width);
  const float base = floor(at);
  const float f = at - base;
  const int x0 = clamp((int)base, 0, rows.width - 1), x1 = clamp((int)base + 1, 0, rows.width - 1);
  return mix(mix(vntr_tex_row_read(t, rows.top, x0), vntr_tex_row_read(t, rows.top, x1), f),
             mix(vntr_tex_row_read(t, rows.bottom, x0), vntr_tex_row_read(t, rows.bottom, x1), f), rows.fy);
}

// The largest mask weight of the texels that ca_sample reads for pixels x to x + 3: a bilinear
// read is a weighted mean of its texels (and the weight linear), so where this is at most
// VNTR_CA_MASK_LOW none of the four moves.
static inline float ca_mask_peak4(VNTR_TEX2D_IN t, CaRows rows, int x) {
  const int last = rows.width - 1;
  const int lo = clamp((int)floor(vntr_resample_position(x, rows.size, rows.width)), 0, last);
  const int hi = clamp((int)floor(vntr_resample_position(x + 3, rows.size, rows.width)) + 1, 0, last);
  float peak = -INFINITY;
  for (int k = lo; k <= hi; ++k) {
    peak = fmax(peak, fmax(vntr_ca_mask(vntr_tex_row_read(t, rows.top, k)),
                           vntr_ca_mask(vntr_tex_row_read(t, rows.bottom, k))));
  }
  return peak;
}

// ca_sample of the four pixels along the row from x, as vntr_tex_read4 gives texels.
static inline float16 ca_sample4(VNTR_TEX2D_IN t, CaRows rows, int x) {
  return (float16)(ca_sample(t, rows, x), ca_sample(t, rows, x + 1), ca_sample(t, rows, x + 2),
                   ca_sample(t, rows, x + 3));
}

// vntr_ca_reduce of pixel p, the average sampled only for a pixel on the path.
static inline float4 ca_reduce_at(VNTR_TEX2D_IN source, VNTR_TEX2D_IN ca_path, CaRows path_rows,
                                  VNTR_TEX2D_IN average_text, CaRows average_rows, int2 p) {
  const float4 s = vntr_tex_read(source, p);
  const float m = vntr_ca_amount(ca_sample(ca_path, path_rows, p.x));
  return m <= 0.0f ? s : vntr_ca_move(s, ca_sample(average_text, average_rows, p.x), m);
}

// Reads only the source texels it writes, so the source may be the destination; the float
// working images are sampled at each pixel's relative position, the average only where the
// path moves one of the four. Four pixels along a row per work item, each channel of the four
// as one float4 (the last of a row may hold fewer, computed one by one).
__kernel void kernel_ca_reduction(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                  VNTR_TEX2D_IN ca_path, VNTR_TEX2D_IN average_text) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int2 size = (int2)(width, vntr_tex_height(destination));
  const CaRows path_rows = ca_rows(ca_path, size, first.y), average_rows = ca_rows(average_text, size, first.y);
  if (first.x + 4 > width) {
    for (int x = first.x; x < width; ++x) {
      const int2 p = (int2)(x, first.y);
      vntr_tex_write(destination, p, ca_reduce_at(source, ca_path, path_rows, average_text, average_rows, p));
    }
    return;
  }
  const float16 s = vntr_tex_read4(source, first);
  if (ca_mask_peak4(ca_path, path_rows, first.x) <= VNTR_CA_MASK_LOW) {
    vntr_tex_write4(destination, first, s);
    return;
  }
  const float16 path = ca_sample4(ca_path, path_rows, first.x);
  const float4 m = (float4)(vntr_ca_amount(path.s0123), vntr_ca_amount(path.s4567), vntr_ca_amount(path.s89ab),
                            vntr_ca_amount(path.scdef));
  const int4 moved = m > 0.0f;
  if (!any(moved)) {
    vntr_tex_write4(destination, first, s);
    return;
  }
  float4 average[3];
  vntr_split_channels4(ca_sample4(average_text, average_rows, first.x), average);
  float4 rgb[3];
  vntr_split_channels4(s, rgb);
  float4 out[3] = {rgb[0], rgb[1], rgb[2]};
  vntr_ca_move_rgb(average[0], average[1], average[2], m, out);
  for (int i = 0; i < 3; ++i) out[i] = select(rgb[i], out[i], moved);
  vntr_tex_write4(destination, first, vntr_join_channels4(out, s.s37bf));
}
