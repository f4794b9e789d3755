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
// is on. Launched over (width + 2 pad, height).
__kernel void image_to_one_channel(VNTR_TEX2D_IN source, __global float* lines, int plane,
                                   int pad, int stride, int edge_mode, float4 slope,
                                   float4 offset, uint4 transform, int direction, int trtype) {
  const int gx = get_global_id(0);
  const int y = get_global_id(1);
  const int width = vntr_tex_width(source);
  if (gx >= width + 2 * pad || y >= vntr_tex_height(source)) return;
  const int x = gx - pad;
  const int i = y * stride + gx;
  if (edge_mode == VNTR_EDGE_ZERO && (x < 0 || x >= width)) {
    for (int c = 0; c < 4; ++c) lines[c * plane + i] = 0.0f;
    return;
  }
  const float4 texel = vntr_tex_read(source, (int2)(clamp(x, 0, width - 1), y));
  for (int c = 0; c < 4; ++c)
    lines[c * plane + i] = convolve_transform(texel, c, slope, offset, transform, direction, trtype);
}

// Convolves the rows of the four planes of `in` (plane c at c x in_plane; work items of
// z = c), each with its own table: weights[c x max_taps ..] holding taps.s[c] weights, none
// for a channel left as it is. Rows carry an apron of max_taps / 2 samples, so output i of
// row r is the sum over k of weights[k] x in[r x in_stride + shift + i + k] with
// shift = (max_taps - taps) / 2. Each work item computes VNTR_LINE_BLOCK neighbouring
// outputs and writes them transposed: output i of row r to
// out[c x out_plane + out_first + i x out_stride + out_pad + r]. With out_pad > 0 the first
// and last row also fill the apron of the transposed rows. One work item per group keeps
// PoCL from spreading the float16 sums across work items.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void kernel_convolve2_line(__global const float* in, int in_plane, int in_stride, int length,
                           int lines, __global const float* weights, int max_taps, int4 taps,
                           __global float* out, int out_plane, int out_first, int out_stride,
                           int out_pad, int edge_mode) {
  const int x0 = get_global_id(0) * VNTR_LINE_BLOCK;
  const int row = get_global_id(1);
  const int c = get_global_id(2);
  const int count_taps[4] = {taps.x, taps.y, taps.z, taps.w};
  const int n = c < 4 ? count_taps[c] : 0;
  if (x0 >= length || row >= lines || n == 0) return;
  __global const float* p = in + c * in_plane + row * in_stride + (max_taps - n) / 2 + x0;
  __global const float* w = weights + c * max_taps;
  float16 a0 = (float16)(0.0f), a1 = (float16)(0.0f), a2 = (float16)(0.0f), a3 = (float16)(0.0f);
  for (int k = 0; k < n; ++k) {
    const float wk = w[k];
    __global const float* q = p + k;
    a0 += wk * vload16(0, q);
    a1 += wk * vload16(1, q);
    a2 += wk * vload16(2, q);
    a3 += wk * vload16(3, q);
  }
  float result[VNTR_LINE_BLOCK];
  vstore16(a0, 0, result);
  vstore16(a1, 1, result);
  vstore16(a2, 2, result);
  vstore16(a3, 3, result);
  const int count = min(VNTR_LINE_BLOCK, length - x0);
  __global float* o = out + c * out_plane + out_first + out_pad + row;
  for (int j = 0; j < count; ++j) o[(x0 + j) * out_stride] = result[j];
  if (out_pad == 0 || (row != 0 && row != lines - 1)) return;
  const int first = row == 0 ? -out_pad : 1;
  for (int j = 0; j < count; ++j) {
    const float edge = edge_mode == VNTR_EDGE_ZERO ? 0.0f : result[j];
    for (int a = first; a < first + out_pad; ++a) o[(x0 + j) * out_stride + a] = edge;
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
  for (int x = x0; x < end; ++x) {
    const int i = first + y * stride + x;
    const float4 v = (float4)(lines[i], lines[plane + i], lines[2 * plane + i], lines[3 * plane + i]);
    vntr_tex_write(destination, (int2)(x, y),
                   (float4)(convolve_transform(v, 0, slope, offset, transform, direction, trtype),
                            convolve_transform(v, 1, slope, offset, transform, direction, trtype),
                            convolve_transform(v, 2, slope, offset, transform, direction, trtype),
                            convolve_transform(v, 3, slope, offset, transform, direction, trtype)));
  }
}
