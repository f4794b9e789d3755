#pragma once

#include "portable.h"
#include "transfer_params.h"

// Colour-space conversion of "kernel_stream_transform_ext", per channel.
//
// Forward takes the working encoding to a space, inverse the space to the working encoding.
// The transfer function applies the log curve then the gamma curve forward, and their
// inverses in the reverse order, each only when its block is enabled.
//
// Gamma block, forward: x >= lin_side_break ? (lin_side_coeff x + lin_side_offset)^base
//                                            : lin_side_slope x
//              inverse: y >= gamma_side_break ? (y^(1/base) - lin_side_offset) / lin_side_coeff
//                                              : y / lin_side_slope
// Log block, forward: x > lin_side_break
//                       ? log_side_slope log_base(lin_side_slope x + lin_side_offset) + log_side_offset
//                       : linear_slope x + linear_offset            (log_base(v) = log2(v) / log2_base)
//            inverse: the same curve solved for x, split at log_side_break.

#ifndef __OPENCL_VERSION__
using std::exp2;
using std::log2;
#endif

enum { VNTR_Forward = 0, VNTR_Inverse = 1, VNTR_None = 2 };
typedef vntr_int VNTR_TransformDirection;

// The ACEScct value of linear 0, and the first entry of the ACEScct forward table; below
// the log break the kernel moves shadows between the two floors around a table lookup.
#define VNTR_ACESCCT_FLOOR 0.0729055341958355f
#define VNTR_ACESCCT_TABLE_FLOOR 0.093874f
#define VNTR_ACESCCT_LOG_BREAK 0.155251141552511f

// A forward table lookup reads the colour rescaled from [-0.01, 1.009] to [0, 1].
#define VNTR_LUT_FORWARD_LOW (-0.01f)
#define VNTR_LUT_FORWARD_HIGH 1.009f

// The transfer maths for a type T: float on both sides and, on the device, float4 (one colour
// channel of four pixels) and float16 (four RGBA pixels a call), which PoCL computes in vector
// registers. A condition on a vector
// selects per lane, so both forms give the same values.
#define VNTR_TRANSFER_FUNCTIONS(T)                                                            \
  /* x^y for x >= 0 and y > 0 (0 at x = 0), as exp2(y log2 x). */                             \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_power(T x, float y) { return exp2(y * log2(x)); }      \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_gamma_forward(const VNTR_GammaParameters p, T x) {     \
    return x >= p.lin_side_break                                                              \
               ? vntr_power(fmax(p.lin_side_coeff * x + p.lin_side_offset, 0.0f), p.base)     \
               : p.lin_side_slope * x;                                                        \
  }                                                                                           \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_gamma_inverse(const VNTR_GammaParameters p, T y) {     \
    return y >= p.gamma_side_break                                                            \
               ? (vntr_power(fmax(y, 0.0f), 1.0f / p.base) - p.lin_side_offset) /             \
                     p.lin_side_coeff                                                         \
               : y / p.lin_side_slope;                                                        \
  }                                                                                           \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_log_forward(const VNTR_LogParameters p, T x) {         \
    return x > p.lin_side_break                                                               \
               ? p.log_side_slope * log2(p.lin_side_slope * x + p.lin_side_offset) /          \
                         p.log2_base +                                                        \
                     p.log_side_offset                                                        \
               : p.linear_slope * x + p.linear_offset;                                        \
  }                                                                                           \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_log_inverse(const VNTR_LogParameters p, T y) {         \
    return y > p.log_side_break                                                               \
               ? (exp2((y - p.log_side_offset) / p.log_side_slope * p.log2_base) -            \
                  p.lin_side_offset) /                                                        \
                     p.lin_side_slope                                                         \
               : (y - p.linear_offset) / p.linear_slope;                                      \
  }                                                                                           \
                                                                                              \
  /* The transfer function in a direction; VNTR_None leaves the value alone. */               \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_transfer(const VNTR_GammaParameters gamma_params,      \
                                                     const VNTR_LogParameters log_params,     \
                                                     VNTR_TransformDirection direction, T v) { \
    if (direction == VNTR_Forward) {                                                          \
      if (log_params.enabled) v = vntr_log_forward(log_params, v);                            \
      if (gamma_params.enabled) v = vntr_gamma_forward(gamma_params, v);                      \
    } else if (direction == VNTR_Inverse) {                                                   \
      if (gamma_params.enabled) v = vntr_gamma_inverse(gamma_params, v);                      \
      if (log_params.enabled) v = vntr_log_inverse(log_params, v);                            \
    }                                                                                         \
    return v;                                                                                 \
  }

VNTR_TRANSFER_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_TRANSFER_FUNCTIONS(float4)
VNTR_TRANSFER_FUNCTIONS(float16)
#endif

// Before an inverse lookup: [ACEScct floor, log break] onto [table floor, log break].
VNTR_DEVICE float vntr_acescct_shadows_to_table(float v) {
  if (v >= VNTR_ACESCCT_LOG_BREAK) return v;
  return VNTR_ACESCCT_TABLE_FLOOR + (v - VNTR_ACESCCT_FLOOR) *
                                        (VNTR_ACESCCT_LOG_BREAK - VNTR_ACESCCT_TABLE_FLOOR) /
                                        (VNTR_ACESCCT_LOG_BREAK - VNTR_ACESCCT_FLOOR);
}

// After a forward lookup: the reverse move.
VNTR_DEVICE float vntr_acescct_shadows_from_table(float v) {
  if (v >= VNTR_ACESCCT_LOG_BREAK) return v;
  return VNTR_ACESCCT_FLOOR + (v - VNTR_ACESCCT_TABLE_FLOOR) *
                                  (VNTR_ACESCCT_LOG_BREAK - VNTR_ACESCCT_FLOOR) /
                                  (VNTR_ACESCCT_LOG_BREAK - VNTR_ACESCCT_TABLE_FLOOR);
}

VNTR_DEVICE float vntr_lut_forward_rescale(float v) {
  return (v - VNTR_LUT_FORWARD_LOW) / (VNTR_LUT_FORWARD_HIGH - VNTR_LUT_FORWARD_LOW);
}
