// The separable convolution passes of the blurs (shared/convolve.h).
#include "sampling.h"
#include "shared/convolve.h"

// The channel transform of channel c of `v` when its switch is on.
static inline float convolve_transform(float4 v, int c, float4 slope, float4 offset,
                                       uint4 transform, int direction, int trtype) {
  const float value[4] = {v.x, v.y, v.z, v.w};
  const float s[4] = {slope.x, slope.y, slope.z, slope.w};
  const float o[4] = {offset.x, offset.y, offset.z, offset.w};
  const uint on[4] = {transform.x, transform.y, transform.z, transform.w};
  return on[c] ? vntr_channel_transform(value[c], trtype, direction, s[c], o[c]) : value[c];
}

// Splits the source into four one-channel planes of `lines` (plane c at c x plane), rows
// `stride` apart with `pad` samples of apron on each side (the edge repeated, or zero with
// VNTR_EDGE_ZERO), each channel transformed in `direction` where its `transform` switch
// is on, VNTR_PIXEL_RUN samples of a row per work item.
__kernel void image_to_one_channel(VNTR_TEX2D_IN source, __global float* lines, int plane,
                                   int pad, int stride, int edge_mode, float4 slope,
                                   float4 offset, uint4 transform, int direction, int trtype) {
  const int g0 = get_global_id(0) * VNTR_PIXEL_RUN;
  const int y = get_global_id(1);
  const int width = vntr_tex_width(source);
  if (y >= vntr_tex_height(source)) return;
  const int end = min(g0 + VNTR_PIXEL_RUN, width + 2 * pad);
  const int copy = !any(transform != (uint4)(0u));
  for (int gx = g0; gx < end;) {
    const int x = gx - pad;
    const int i = y * stride + gx;
    if (copy && x >= 0 && x + 4 <= width && gx + 4 <= end) {
      const float16 t = vntr_tex_read4(source, (int2)(x, y));
      vstore4(t.s048c, 0, lines + i);
      vstore4(t.s159d, 0, lines + plane + i);
      vstore4(t.s26ae, 0, lines + 2 * plane + i);
      vstore4(t.s37bf, 0, lines + 3 * plane + i);
      gx += 4;
      continue;
    }
    ++gx;
    if (edge_mode == VNTR_EDGE_ZERO && (x < 0 || x >= width)) {
      for (int c = 0; c < 4; ++c) lines[c * plane + i] = 0.0f;
      continue;
    }
    const float4 texel = vntr_tex_read(source, (int2)(clamp(x, 0, width - 1), y));
    for (int c = 0; c < 4; ++c)
      lines[c * plane + i] = convolve_transform(texel, c, slope, offset, transform, direction, trtype);
  }
}

// Convolves the rows of the four planes of `in` (plane c at c x in_plane; work items of
// z = c), each with its own table: weights[c x max_taps ..] holding taps.s[c] weights, none
// for a channel left as it is. Rows carry an apron of max_taps / 2 samples, so output i of
// row r is the sum over k of weights[k] x in[r x in_stride + shift + i + k] with
// shift = (max_taps - taps) / 2.
// Each work item computes VNTR_LINE_BLOCK neighbouring outputs of VNTR_LINE_ROWS rows and
// writes them transposed, the rows' outputs i side by side: output i of row r to
// out[c x out_plane + out_first + i x out_stride + out_pad + r]. With out_pad > 0 the first
// and last row also fill the apron of the transposed rows. One work item per group keeps
// PoCL from spreading the float16 sums across work items.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void kernel_convolve2_line(__global const float* in, int in_plane, int in_stride, int length,
                           int lines, __global const float* weights, int max_taps, int4 taps,
                           __global float* out, int out_plane, int out_first, int out_stride,
                           int out_pad, int edge_mode) {
  const int x0 = get_global_id(0) * VNTR_LINE_BLOCK;
  const int row0 = get_global_id(1) * VNTR_LINE_ROWS;
  const int c = get_global_id(2);
  const int count_taps[4] = {taps.x, taps.y, taps.z, taps.w};
  const int n = c < 4 ? count_taps[c] : 0;
  if (x0 >= length || row0 >= lines || n == 0) return;
  __global const float* w = weights + c * max_taps;
  // Rows past the last repeat it: their outputs land in the apron or the slack.
  __global const float* p0 = in + c * in_plane + row0 * in_stride + (max_taps - n) / 2;
  __global const float* p1 = p0 + min(1, lines - 1 - row0) * in_stride;
  __global const float* p2 = p0 + min(2, lines - 1 - row0) * in_stride;
  __global const float* p3 = p0 + min(3, lines - 1 - row0) * in_stride;
  __global float* o = out + c * out_plane + out_first + out_pad + row0;
  const int last = lines - 1 - row0;
  for (int x = x0; x < min(x0 + VNTR_LINE_BLOCK, length); x += 16) {
    float16 a0 = (float16)(0.0f), a1 = (float16)(0.0f), a2 = (float16)(0.0f), a3 = (float16)(0.0f);
    for (int k = 0; k < n; ++k) {
      const float wk = w[k];
      a0 += wk * vload16(0, p0 + x + k);
      a1 += wk * vload16(0, p1 + x + k);
      a2 += wk * vload16(0, p2 + x + k);
      a3 += wk * vload16(0, p3 + x + k);
    }
    float result[VNTR_LINE_ROWS][16];
    vstore16(a0, 0, result[0]);
    vstore16(a1, 0, result[1]);
    vstore16(a2, 0, result[2]);
    vstore16(a3, 0, result[3]);
    const int count = min(16, length - x);
    for (int j = 0; j < count; ++j)
      vstore4((float4)(result[0][j], result[1][j], result[2][j], result[3][j]), 0,
              o + (x + j) * out_stride);
    if (out_pad == 0) continue;
    for (int j = 0; j < count; ++j) {
      __global float* column = o + (x + j) * out_stride;
      if (row0 == 0) {
        const float edge = edge_mode == VNTR_EDGE_ZERO ? 0.0f : result[0][j];
        for (int a = -out_pad; a < 0; ++a) column[a] = edge;
      }
      if (last < VNTR_LINE_ROWS) {
        const float edge = edge_mode == VNTR_EDGE_ZERO ? 0.0f : result[last][j];
        for (int a = last + 1; a <= last + out_pad; ++a) column[a] = edge;
      }
    }
  }
}

// Joins the four one-channel planes of `lines` (plane c at c x plane, pixel (x, y) at
// first + y x stride + x) into the destination, each channel transformed in `direction`
// where its `transform` switch is on, VNTR_PIXEL_RUN pixels of a row per work item.
__kernel void one_channel_to_image(__global const float* lines, int plane, int first, int stride,
                                   VNTR_TEX2D_OUT destination, float4 slope, float4 offset,
                                   uint4 transform, int direction, int trtype) {
  const int x0 = get_global_id(0) * VNTR_PIXEL_RUN;
  const int y = get_global_id(1);
  if (y >= vntr_tex_height(destination)) return;
  const int end = min(x0 + VNTR_PIXEL_RUN, (int)vntr_tex_width(destination));
  int x = x0;
  if (!any(transform != (uint4)(0u))) {
    for (; x + 4 <= end; x += 4) {
      const int i = first + y * stride + x;
      const float4 r = vload4(0, lines + i), g = vload4(0, lines + plane + i),
                   b = vload4(0, lines + 2 * plane + i), a = vload4(0, lines + 3 * plane + i);
      vntr_tex_write4(destination, (int2)(x, y),
                      (float16)(r.x, g.x, b.x, a.x, r.y, g.y, b.y, a.y, r.z, g.z, b.z, a.z, r.w,
                                g.w, b.w, a.w));
    }
  }
  for (; x < end; ++x) {
    const int i = first + y * stride + x;
    const float4 v = (float4)(lines[i], lines[plane + i], lines[2 * plane + i], lines[3 * plane + i]);
    vntr_tex_write(destination, (int2)(x, y),
                   (float4)(convolve_transform(v, 0, slope, offset, transform, direction, trtype),
                            convolve_transform(v, 1, slope, offset, transform, direction, trtype),
                            convolve_transform(v, 2, slope, offset, transform, direction, trtype),
                            convolve_transform(v, 3, slope, offset, transform, direction, trtype)));
  }
}
