#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::exp;
using std::exp2;
using std::log2;
using std::pow;
#endif

// The separable convolution of the blurs (FastBlur, GaussianBlur and their users) and the
// channel transform applied around it. The image is split into four one-channel planes of
// a line buffer (transformed forward); the blurred channels are convolved along their
// rows into a transposed buffer and again along the rows of that (the original columns)
// back into their planes, one launch per direction for all four; the planes are joined
// into the image (transformed inversely).
//
// Line buffers hold rows of `pad + length + pad` samples plus VNTR_LINE_BLOCK samples of
// slack, so that one work item may read a whole block past the row's end. A work item
// computes VNTR_LINE_BLOCK neighbouring outputs of VNTR_LINE_ROWS rows, 16 at a time as
// one 16-wide vector sum per row (which keeps the vector units busy on a CPU device).

#define VNTR_LINE_BLOCK 64
// Rows that one work item of the line pass convolves (four sums, one per row).
#define VNTR_LINE_ROWS 4
// Pixels that one work item splits or joins.
#define VNTR_PIXEL_RUN 32

// Edge modes: samples outside the image repeat the edge (0) or are zero (1).
#define VNTR_EDGE_CLAMP 0
#define VNTR_EDGE_ZERO 1

// Channel transform types and directions.
#define VNTR_TRANSFORM_LOG_LINEAR 0
#define VNTR_TRANSFORM_POW_LINEAR 1
#define VNTR_DIRECTION_FORWARD 0
#define VNTR_DIRECTION_INVERSE 1
#define VNTR_DIRECTION_NONE 2

// Samples per row of a line buffer.
VNTR_DEVICE vntr_int vntr_line_stride(vntr_int length, vntr_int pad) {
  return length + 2 * pad + VNTR_LINE_BLOCK;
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
