#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::exp;
using std::exp2;
using std::log2;
using std::pow;
#endif

// The separable convolution of the blurs (FastBlur, GaussianBlur and their users) and the
// channel transform applied around it, in two passes over RGBA pixels, every channel with its
// own weights: the rows of the source are convolved into a buffer of columns (row x of the
// buffer holds column x of the image, with an apron of the edge at both ends), and the rows
// of that buffer (the columns) are convolved straight into the destination. The forward
// transform, where a channel has one, is a pass of its own before the rows; the inverse one
// is applied as the columns are written.
//
// A work item computes VNTR_LINE_BLOCK neighbouring pixels of VNTR_LINE_ROWS rows,
// VNTR_LINE_STEP pixels of each row at a time as two float16 sums of four pixels (which keeps
// the vector units busy on a CPU device; each load of four pixels serves both sums), and
// writes them transposed, four rows' pixels side by side.

#define VNTR_LINE_BLOCK 64
// Pixels of a row summed at once.
#define VNTR_LINE_STEP 8
// Rows that one work item of a pass convolves (four sums, one per row).
#define VNTR_LINE_ROWS 4

// Edge modes: samples outside the image repeat the edge (0) or are zero (1).
#define VNTR_EDGE_CLAMP 0
#define VNTR_EDGE_ZERO 1

// Channel transform types and directions.
#define VNTR_TRANSFORM_LOG_LINEAR 0
#define VNTR_TRANSFORM_POW_LINEAR 1
#define VNTR_DIRECTION_FORWARD 0
#define VNTR_DIRECTION_INVERSE 1
#define VNTR_DIRECTION_NONE 2

// Pixels of apron at each end of a column for a table of `side` taps each side of its
// centre: a multiple of four, so that every four rows' pixels start a float16.
VNTR_DEVICE vntr_int vntr_line_pad(vntr_int side) { return (side + 3) / 4 * 4; }

// Pixels from one column of the buffer to the next: the column, its aprons, and
// VNTR_LINE_STEP pixels of slack for the sums past its end; a multiple of four.
VNTR_DEVICE vntr_int vntr_line_stride(vntr_int length, vntr_int pad) {
  return (length + 3) / 4 * 4 + 2 * pad + VNTR_LINE_STEP;
}

// Weight of tap i of an n-tap Gaussian table of deviation sigma, before normalisation.
VNTR_DEVICE float vntr_gaussian_tap(vntr_int i, vntr_int n, float sigma) {
  const float d = ((float)i - floor((float)n / 2.0f)) / sigma;
  return exp(-0.5f * d * d);
}

// The channel transform of one value. Log-linear: forward c -> 2^(c x slope - offset),
// inverse x -> (log2(x) + offset) / slope. Pow-linear: forward c -> (max(c, 0) + offset)^slope,
// inverse x -> max(x, 0)^(1 / slope) - offset. A slope of 0 or direction NONE leaves the
// value unchanged.
VNTR_DEVICE float vntr_channel_transform(float c, vntr_int type, vntr_int direction, float slope,
                                         float offset) {
  if (slope == 0.0f || (direction != VNTR_DIRECTION_FORWARD && direction != VNTR_DIRECTION_INVERSE))
    return c;
  if (type == VNTR_TRANSFORM_POW_LINEAR) {
    if (direction == VNTR_DIRECTION_FORWARD) return pow(fmax(c, 0.0f) + offset, slope);
    return pow(fmax(c, 0.0f), 1.0f / slope) - offset;
  }
  if (direction == VNTR_DIRECTION_FORWARD) return exp2(c * slope - offset);
  return (log2(fmax(c, 1e-30f)) + offset) / slope;
}

// The convolution of long tables through the discrete Fourier transform: every line (a row,
// then a column), its edge repeated (or zero) for `half` pixels at both ends, is transformed
// with the channels paired as complex numbers (red + i green, blue + i alpha), multiplied by
// the table's spectrum (real, as the table is symmetric) and transformed back; a work item
// transforms VNTR_LINE_ROWS lines side by side in its own part of a scratch buffer. The length
// is a power of two of at most VNTR_FFT_MAX_LENGTH that holds the line and both edges.
#define VNTR_FFT_MAX_LENGTH 4096
// Tables of fewer taps are convolved directly.
#define VNTR_FFT_MIN_TAPS 256

// The index i of a transform of 2^bits values with its bits reversed.
VNTR_DEVICE vntr_uint vntr_fft_reverse(vntr_uint i, vntr_int bits) {
  i = ((i >> 1) & 0x55555555u) | ((i & 0x55555555u) << 1);
  i = ((i >> 2) & 0x33333333u) | ((i & 0x33333333u) << 2);
  i = ((i >> 4) & 0x0F0F0F0Fu) | ((i & 0x0F0F0F0Fu) << 4);
  i = ((i >> 8) & 0x00FF00FFu) | ((i & 0x00FF00FFu) << 8);
  i = (i >> 16) | (i << 16);
  return i >> (32 - bits);
}
