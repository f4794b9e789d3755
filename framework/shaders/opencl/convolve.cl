// The separable convolution passes of the blurs (shared/convolve.h).
#include "sampling.h"
#include "shared/convolve.h"

// `v` with its switched channels transformed in `direction`.
static inline float4 convolve_transform(float4 v, float4 slope, float4 offset, uint4 transform,
                                        int direction, int trtype) {
  return (float4)(
      transform.x ? vntr_channel_transform(v.x, trtype, direction, slope.x, offset.x) : v.x,
      transform.y ? vntr_channel_transform(v.y, trtype, direction, slope.y, offset.y) : v.y,
      transform.z ? vntr_channel_transform(v.z, trtype, direction, slope.z, offset.z) : v.z,
      transform.w ? vntr_channel_transform(v.w, trtype, direction, slope.w, offset.w) : v.w);
}

// Tap k's weights (one per channel) for four pixels side by side.
static inline float16 convolve_weight(__global const float4* weights, int k) {
  const float4 w = weights[k];
  return (float16)(w, w, w, w);
}

// Four pixels of each of VNTR_LINE_ROWS (four) rows, as named values so that they stay in
// registers.
typedef struct {
  float16 r0, r1, r2, r3;
} convolve_rows;

static inline convolve_rows convolve_add(convolve_rows a, float16 w, convolve_rows v) {
  a.r0 += w * v.r0;
  a.r1 += w * v.r1;
  a.r2 += w * v.r2;
  a.r3 += w * v.r3;
  return a;
}

// Pixel j of the four rows, the rows side by side: a 4 x 4 transpose of texels.
static inline float16 convolve_pixel(convolve_rows a, int j) {
  switch (j) {
    case 0: return (float16)(a.r0.s0123, a.r1.s0123, a.r2.s0123, a.r3.s0123);
    case 1: return (float16)(a.r0.s4567, a.r1.s4567, a.r2.s4567, a.r3.s4567);
    case 2: return (float16)(a.r0.s89ab, a.r1.s89ab, a.r2.s89ab, a.r3.s89ab);
    default: return (float16)(a.r0.scdef, a.r1.scdef, a.r2.scdef, a.r3.scdef);
  }
}

// The sums of VNTR_LINE_STEP (eight) pixels of the four rows: pixels 0 .. 3 and 4 .. 7.
typedef struct {
  convolve_rows a, b;
} convolve_sums;

// Adds window m, the four pixels m .. m + 3 of each row counted from the first one that tap 0
// of pixel 0 reads, to the sums: tap m of pixels 0 .. 3 and tap m - 4 of pixels 4 .. 7 (one
// load serves both). The weights begin and end with four taps of zero, so that window m
// weighs weights[m + 4] and weights[m] without a test.
static inline convolve_sums convolve_add_window(convolve_sums s, __global const float4* weights,
                                                int m, convolve_rows v) {
  s.a = convolve_add(s.a, convolve_weight(weights, m + 4), v);
  s.b = convolve_add(s.b, convolve_weight(weights, m), v);
  return s;
}

static inline float16 convolve_sums_pixel(convolve_sums s, int j) {
  return j < 4 ? convolve_pixel(s.a, j) : convolve_pixel(s.b, j - 4);
}

// Pixels x .. x + 3 of row y, each outside the row its edge (or zero with `zero`).
static inline float16 convolve_read_edged(VNTR_TEX2D_IN source, int x, int y, int zero) {
  float4 p[4];
  const int width = vntr_tex_width(source);
  for (int j = 0; j < 4; ++j) {
    const int i = x + j;
    p[j] = zero && (i < 0 || i >= width) ? (float4)(0.0f)
                                         : vntr_tex_read(source, (int2)(clamp(i, 0, width - 1), y));
  }
  return (float16)(p[0], p[1], p[2], p[3]);
}

static inline convolve_rows convolve_read_rows_edged(VNTR_TEX2D_IN source, int x, int4 y,
                                                     int zero) {
  return (convolve_rows){convolve_read_edged(source, x, y.x, zero),
                         convolve_read_edged(source, x, y.y, zero),
                         convolve_read_edged(source, x, y.z, zero),
                         convolve_read_edged(source, x, y.w, zero)};
}

// Pixels x .. x + 3 of rows y, all inside the source.
static inline convolve_rows convolve_read_rows(VNTR_TEX2D_IN source, int x, int4 y) {
  return (convolve_rows){vntr_tex_read4(source, (int2)(x, y.x)),
                         vntr_tex_read4(source, (int2)(x, y.y)),
                         vntr_tex_read4(source, (int2)(x, y.z)),
                         vntr_tex_read4(source, (int2)(x, y.w))};
}

// The four rows of a source of float texels (vntr_tex_reads_float), for plain reads.
typedef struct {
  VNTR_TEX_ROW r0;
  VNTR_TEX_ROW r1;
  VNTR_TEX_ROW r2;
  VNTR_TEX_ROW r3;
} convolve_lines;

static inline convolve_rows convolve_read_lines(VNTR_TEX2D_IN source, convolve_lines l, int x) {
  return (convolve_rows){vntr_tex_row_read4(source, l.r0, x), vntr_tex_row_read4(source, l.r1, x),
                         vntr_tex_row_read4(source, l.r2, x), vntr_tex_row_read4(source, l.r3, x)};
}

// Convolves rows of the source with a table of `taps` float4 weights (one weight per channel;
// taps / 2 of them each side of the centre), held in `weights` between four taps of zero at
// each end, the row's edge repeated (or zero with VNTR_EDGE_ZERO), and writes the result
// transposed: pixel (x, y) to out[(x x stride + pad + y) x 4 ..], each of these rows with `pad`
// pixels of apron before it and pad + VNTR_LINE_STEP after it (the edge again). A work item
// computes VNTR_LINE_BLOCK pixels of VNTR_LINE_ROWS rows, VNTR_LINE_STEP pixels of each row
// at a time (windows that lie outside the row take its edge from registers). One work item
// per group keeps PoCL from spreading the float16 sums across work items.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void kernel_convolve_rows(VNTR_TEX2D_IN source, __global const float4* weights, int taps,
                          __global float* out, int stride, int pad, int edge_mode) {
  const int x0 = get_global_id(0) * VNTR_LINE_BLOCK;
  const int y0 = get_global_id(1) * VNTR_LINE_ROWS;
  const int width = vntr_tex_width(source);
  const int height = vntr_tex_height(source);
  if (x0 >= width || y0 >= height) return;
  const int centre = taps / 2;
  const int zero = edge_mode == VNTR_EDGE_ZERO;
  // Rows past the last repeat it: their results land in the apron, rewritten below.
  const int4 y = min((int4)(y0) + (int4)(0, 1, 2, 3), (int4)(height - 1));
  const convolve_rows left = convolve_read_rows_edged(source, -4, y, zero);
  const convolve_rows right = convolve_read_rows_edged(source, width, y, zero);
  const convolve_lines lines = {vntr_tex_row(source, y.x), vntr_tex_row(source, y.y),
                                vntr_tex_row(source, y.z), vntr_tex_row(source, y.w)};
  const int last = height - 1 - y0;
  const int windows = taps + 4;
  for (int x = x0; x < min(x0 + VNTR_LINE_BLOCK, width); x += VNTR_LINE_STEP) {
    // Window m holds pixels x + m - centre .. + 3. Windows [0, m1) lie left of the row, [m2,
    // m3) inside it, [m4, windows) right of it; the windows between cross an edge.
    const int m1 = clamp(centre - x - 3, 0, windows);
    const int m2 = clamp(centre - x, m1, windows);
    const int m3 = clamp(width - 3 - x + centre, m2, windows);
    const int m4 = clamp(width - x + centre, m3, windows);
    const float16 none = (float16)(0.0f);
    convolve_sums s = {{none, none, none, none}, {none, none, none, none}};
    int m = 0;
    for (; m < m1; ++m) s = convolve_add_window(s, weights, m, left);
    for (; m < m2; ++m)
      s = convolve_add_window(s, weights, m,
                              convolve_read_rows_edged(source, x + m - centre, y, zero));
    if (vntr_tex_reads_float(source)) {
      for (; m < m3; ++m)
        s = convolve_add_window(s, weights, m,
                                convolve_read_lines(source, lines, x + m - centre));
    }
    for (; m < m3; ++m)
      s = convolve_add_window(s, weights, m, convolve_read_rows(source, x + m - centre, y));
    for (; m < m4; ++m)
      s = convolve_add_window(s, weights, m,
                              convolve_read_rows_edged(source, x + m - centre, y, zero));
    for (; m < windows; ++m) s = convolve_add_window(s, weights, m, right);
    for (int j = 0; j < min(VNTR_LINE_STEP, width - x); ++j) {
      const float16 p = convolve_sums_pixel(s, j);
      __global float* column = out + 4 * ((x + j) * stride + pad);
      vstore16(p, 0, column + 4 * y0);
      if (y0 == 0) {
        const float4 edge = zero ? (float4)(0.0f) : p.s0123;
        for (int i = -pad; i < 0; ++i) vstore4(edge, 0, column + 4 * i);
      }
      if (last < VNTR_LINE_ROWS) {
        const float4 rows[4] = {p.s0123, p.s4567, p.s89ab, p.scdef};
        const float4 edge = zero ? (float4)(0.0f) : rows[last];
        for (int i = height; i < height + pad + VNTR_LINE_STEP; ++i)
          vstore4(edge, 0, column + 4 * i);
      }
    }
  }
}

// Convolves the rows of `in` that kernel_convolve_rows wrote (row x is column x of the
// destination, its pixel y at in[(first + x x stride + y) x 4 ..] with first = pad - taps / 2)
// with the same weights, transforms the switched channels in `direction` and writes pixel
// (x, y) of the destination. A work item computes VNTR_LINE_BLOCK pixels of VNTR_LINE_ROWS
// columns, VNTR_LINE_STEP at a time, and writes four columns side by side.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void kernel_convolve_columns(__global const float* in, int first, int stride,
                             __global const float4* weights, int taps,
                             VNTR_TEX2D_OUT destination, float4 slope, float4 offset,
                             uint4 transform, int direction, int trtype) {
  const int y0 = get_global_id(0) * VNTR_LINE_BLOCK;
  const int x0 = get_global_id(1) * VNTR_LINE_ROWS;
  const int width = vntr_tex_width(destination);
  const int height = vntr_tex_height(destination);
  if (x0 >= width || y0 >= height) return;
  // Columns past the last repeat it and are not written.
  const int4 x = min((int4)(x0) + (int4)(0, 1, 2, 3), (int4)(width - 1));
  __global const float* p0 = in + 4 * (first + x.x * stride);
  __global const float* p1 = in + 4 * (first + x.y * stride);
  __global const float* p2 = in + 4 * (first + x.z * stride);
  __global const float* p3 = in + 4 * (first + x.w * stride);
  const int copy = !any(transform != (uint4)(0u)) && x0 + VNTR_LINE_ROWS <= width;
  for (int y = y0; y < min(y0 + VNTR_LINE_BLOCK, height); y += VNTR_LINE_STEP) {
    const float16 none = (float16)(0.0f);
    convolve_sums s = {{none, none, none, none}, {none, none, none, none}};
    for (int m = 0; m < taps + 4; ++m) {
      const int i = 4 * (y + m);
      s = convolve_add_window(s, weights, m,
                              (convolve_rows){vload16(0, p0 + i), vload16(0, p1 + i),
                                              vload16(0, p2 + i), vload16(0, p3 + i)});
    }
    for (int j = 0; j < min(VNTR_LINE_STEP, height - y); ++j) {
      const float16 row = convolve_sums_pixel(s, j);
      if (copy) {
        vntr_tex_write4(destination, (int2)(x0, y + j), row);
        continue;
      }
      const float4 texels[4] = {row.s0123, row.s4567, row.s89ab, row.scdef};
      for (int r = 0; r < min(VNTR_LINE_ROWS, width - x0); ++r)
        vntr_tex_write(destination, (int2)(x0 + r, y + j),
                       convolve_transform(texels[r], slope, offset, transform, direction, trtype));
    }
  }
}

// The source with its switched channels transformed in `direction`, before the blur.
__kernel void kernel_convolve_transform(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                        float4 slope, float4 offset, uint4 transform,
                                        int direction, int trtype) {
  const int2 p = (int2)(get_global_id(0), get_global_id(1));
  if (any(p >= vntr_tex_size(destination))) return;
  vntr_tex_write(destination, p,
                 convolve_transform(vntr_tex_read(source, p), slope, offset, transform, direction,
                                    trtype));
}

// A twiddle w (a complex number) times each of the eight complex numbers of v.
static inline float16 fft_twiddle(float2 w, float16 v) {
  const float16 sign = (float16)(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f,
                                 -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
  return v * w.x + sign * v.s1032547698badcfe * w.y;
}

// Forward transform of a[0 .. n) (n = 2^bits) by decimation in frequency: natural order in,
// bit-reversed order out. twiddles[t] = exp(-2 pi i t / n) for t < n / 2.
static void fft_forward(__global float16* a, int n, __global const float2* twiddles) {
  for (int span = n, step = 1; span > 1; span >>= 1, step <<= 1) {
    const int gap = span >> 1;
    for (int k = 0; k < n; k += span) {
      for (int j = 0; j < gap; ++j) {
        const float16 u = a[k + j], v = a[k + j + gap];
        a[k + j] = u + v;
        a[k + j + gap] = fft_twiddle(twiddles[j * step], u - v);
      }
    }
  }
}

// Inverse transform (unscaled) by decimation in time: bit-reversed order in, natural out.
static void fft_inverse(__global float16* a, int n, __global const float2* twiddles) {
  for (int span = 2, step = n >> 1; span <= n; span <<= 1, step >>= 1) {
    const int gap = span >> 1;
    for (int k = 0; k < n; k += span) {
      for (int j = 0; j < gap; ++j) {
        const float2 w = twiddles[j * step];
        const float16 u = a[k + j], t = fft_twiddle((float2)(w.x, -w.y), a[k + j + gap]);
        a[k + j] = u + t;
        a[k + j + gap] = u - t;
      }
    }
  }
}

// Convolves the n values of a (the line from `side` pixels before it) with the table whose
// spectrum, scaled by 1 / n and in bit-reversed order, is `spectrum`: afterwards a[side + i]
// holds pixel i of the convolved line.
static void fft_convolve(__global float16* a, int n, __global const float2* twiddles,
                         __global const float* spectrum) {
  fft_forward(a, n, twiddles);
  for (int i = 0; i < n; ++i) a[i] *= spectrum[i];
  fft_inverse(a, n, twiddles);
}

// The pixel of a line of `length` pixels that value j of its transform holds (the line starts
// at j = side, its edge repeated beyond it), or -1 where the edge is zero.
static inline int fft_line_pixel(int j, int side, int length, int zero) {
  const int i = j - side;
  return zero && (i < 0 || i >= length) ? -1 : clamp(i, 0, length - 1);
}

// The rows of the source convolved through the transform of length n (shared/convolve.h),
// written transposed: pixel (x, y) to out[(x x stride + y) x 4 ..], stride a multiple of four
// not below the height. A work item convolves VNTR_LINE_ROWS rows, transforming them in its
// own n values of `scratch`.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void kernel_convolve_rows_fft(VNTR_TEX2D_IN source, __global const float2* twiddles,
                              __global const float* spectrum, int n, int side, __global float* out,
                              int stride, int edge_mode, __global float16* scratch) {
  __global float16* a = scratch + (size_t)get_global_id(1) * (size_t)n;
  const int y0 = get_global_id(1) * VNTR_LINE_ROWS;
  const int width = vntr_tex_width(source);
  const int height = vntr_tex_height(source);
  if (y0 >= height) return;
  const int4 y = min((int4)(y0) + (int4)(0, 1, 2, 3), (int4)(height - 1));
  const int zero = edge_mode == VNTR_EDGE_ZERO;
  for (int j = 0; j < n; ++j) {
    const int c = fft_line_pixel(j, side, width, zero);
    a[j] = c < 0 ? (float16)(0.0f)
                 : (float16)(vntr_tex_read(source, (int2)(c, y.x)), vntr_tex_read(source, (int2)(c, y.y)),
                             vntr_tex_read(source, (int2)(c, y.z)), vntr_tex_read(source, (int2)(c, y.w)));
  }
  fft_convolve(a, n, twiddles, spectrum);
  const int rows = min(VNTR_LINE_ROWS, height - y0);
  for (int x = 0; x < width; ++x) {
    const float16 v = a[side + x];
    __global float* column = out + 4 * (x * stride + y0);
    if (rows == VNTR_LINE_ROWS) {
      vstore16(v, 0, column);
      continue;
    }
    const float4 texels[4] = {v.s0123, v.s4567, v.s89ab, v.scdef};
    for (int r = 0; r < rows; ++r) vstore4(texels[r], 0, column + 4 * r);
  }
}

// The columns that kernel_convolve_rows_fft wrote (column x at in[x x stride x 4 ..])
// convolved in the same way, the switched channels transformed in `direction`, into the
// destination. A work item convolves VNTR_LINE_ROWS columns in its own n values of `scratch`.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void kernel_convolve_columns_fft(__global const float* in, int stride, __global const float2* twiddles,
                                 __global const float* spectrum, int n, int side, int edge_mode,
                                 VNTR_TEX2D_OUT destination, float4 slope, float4 offset,
                                 uint4 transform, int direction, int trtype, __global float16* scratch) {
  __global float16* a = scratch + (size_t)get_global_id(1) * (size_t)n;
  const int x0 = get_global_id(1) * VNTR_LINE_ROWS;
  const int width = vntr_tex_width(destination);
  const int height = vntr_tex_height(destination);
  if (x0 >= width) return;
  const int4 x = min((int4)(x0) + (int4)(0, 1, 2, 3), (int4)(width - 1));
  __global const float* p0 = in + 4 * x.x * stride;
  __global const float* p1 = in + 4 * x.y * stride;
  __global const float* p2 = in + 4 * x.z * stride;
  __global const float* p3 = in + 4 * x.w * stride;
  const int zero = edge_mode == VNTR_EDGE_ZERO;
  for (int j = 0; j < n; ++j) {
    const int i = 4 * fft_line_pixel(j, side, height, zero);
    a[j] = i < 0 ? (float16)(0.0f)
                 : (float16)(vload4(0, p0 + i), vload4(0, p1 + i), vload4(0, p2 + i), vload4(0, p3 + i));
  }
  fft_convolve(a, n, twiddles, spectrum);
  const int copy = !any(transform != (uint4)(0u)) && x0 + VNTR_LINE_ROWS <= width;
  for (int y = 0; y < height; ++y) {
    const float16 row = a[side + y];
    if (copy) {
      vntr_tex_write4(destination, (int2)(x0, y), row);
      continue;
    }
    const float4 texels[4] = {row.s0123, row.s4567, row.s89ab, row.scdef};
    for (int r = 0; r < min(VNTR_LINE_ROWS, width - x0); ++r)
      vntr_tex_write(destination, (int2)(x0 + r, y),
                     convolve_transform(texels[r], slope, offset, transform, direction, trtype));
  }
}
