#pragma once

#include "portable.h"

// Device forms of logarithms and exponentials in plain float arithmetic, without the library's
// special-case paths, within a few units in the last place of the library's: for float, float4,
// float8 and float16.
//   log1p(u), u >= 0 (+inf included): w = 1 + u = m 2^k with m in [sqrt(1/2), sqrt(2)); log(m)
//             by a polynomial in m - 1, plus k ln 2 and the rounding error of w to first order,
//             (u - (w - 1)) / w, without a division: 1 / w as 2^-k (2 - m), which errs by at most
//             a fifth of that error, itself at most half a unit in the last place of w. 0 kept
//             exactly.
//   expm1(v), v >= 0: v = k ln 2 + r with |r| <= ln(2) / 2; expm1(r) by its series to r^7, then
//             (2^k - 1) + 2^k expm1(r); +inf above the float range. 0 kept exactly.
//   pow(x, y) = exp2(y log2 x) for x > 0 (normal or +inf; NaN gives NaN, other bases an unspecified value):
//             log2 x from the same reduction of x as log1p; exp2 t as 2^k 2^r, r = t - rint(t),
//             2^r by its series to r^7; +inf above the float range, 0 below it.
// The host form of pow is exp2(y log2 x) of the library.

#ifdef __OPENCL_VERSION__

#define VNTR_LOG_EXP(T, U, I)                                                                                   \
  /* w = m 2^k for w > 0: m - 1 returned, k in *k. */                                                           \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_log_reduce(T w, I* k) {                                                  \
    const U bits = as_##U(w) + (0x3f800000u - 0x3f3504f3u);                                                     \
    *k = as_##I(bits >> 23) - 127;                                                                              \
    return as_##T((bits & 0x007fffffu) + 0x3f3504f3u) - 1.0f;                                                   \
  }                                                                                                             \
                                                                                                                \
  /* log(1 + f) - f for |f| < sqrt(2) - 1. The polynomials here go by Estrin's scheme: short chains of */      \
  /* multiply-adds. */                                                                                          \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_log_tail(T f) {                                                          \
    const T z = f * f, z2 = z * z;                                                                              \
    const T a0 = -2.4999993993e-1f * f + 3.3333331174e-1f, a1 = -1.6668057665e-1f * f + 2.0000714765e-1f;       \
    const T a2 = -1.2420140846e-1f * f + 1.4249322787e-1f, a3 = -1.1514610310e-1f * f + 1.1676998740e-1f;       \
    const T q = (a1 * z + a0) + ((7.0376836292e-2f * z2 + (a3 * z + a2)) * z2);                                 \
    const T p = q * f * z;                                                                                      \
    return p - 0.5f * z;                                                                                        \
  }                                                                                                             \
                                                                                                                \
  /* 2^k for a whole k in [-126, 127]. */                                                                       \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_exp2_whole(T k) { return as_##T((convert_##I(k) + 127) << 23); }        \
                                                                                                                \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_log1p_nonnegative(T u) {                                                 \
    const T w = 1.0f + u;                                                                                       \
    I k;                                                                                                        \
    const T f = vntr_log_reduce(w, &k);                                                                         \
    const T e = convert_##T(k);                                                                                 \
    const T c = (k >= 2 ? 1.0f - (w - u) : u - (w - 1.0f)) * vntr_exp2_whole(-e) * (1.0f - f);                 \
    const T result = f + (vntr_log_tail(f) + (e * -2.12194440e-4f + c)) + e * 0.693359375f;                     \
    return u == INFINITY ? u : result;                                                                          \
  }                                                                                                             \
                                                                                                                \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_expm1_nonnegative(T v) {                                                 \
    const T k = fmin(rint(v * 1.44269504f), 127.0f);                                                            \
    const T r = (v - k * 0.693145751953125f) - k * 1.428606765330187e-6f;                                       \
    const T p =                                                                                                 \
        r + r * r * (0.5f + r * (1.0f / 6 + r * (1.0f / 24 + r * (1.0f / 120 + r * (1.0f / 720 + r / 5040))))); \
    const T two_k = vntr_exp2_whole(k);                                                                         \
    const T e = (two_k - 1.0f) + two_k * p;                                                                     \
    return v > 88.72283f ? (T)(INFINITY) : e;                                                                   \
  }                                                                                                             \
                                                                                                                \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_pow_positive(T x, T y) {                                                 \
    I k;                                                                                                        \
    const T f = vntr_log_reduce(x, &k);                                                                         \
    const T log2_x = x < INFINITY ? (f + vntr_log_tail(f)) * 1.44269504f + convert_##T(k) : x;                 \
    const T t = y * log2_x;                                                                                     \
    const T whole = rint(fmin(fmax(t, -126.0f), 127.0f));                                                       \
    const T r = t - whole;                                                                                      \
    const T r2 = r * r;                                                                                         \
    const T a0 = 6.9314718056e-1f * r + 1.0f, a1 = 5.5504108665e-2f * r + 2.4022650696e-1f;                     \
    const T a2 = 1.3333558146e-3f * r + 9.6181291076e-3f, a3 = 1.5252733804e-5f * r + 1.5403530393e-4f;         \
    const T p = (a1 * r2 + a0) + (a3 * r2 + a2) * (r2 * r2);                                                    \
    const T e = vntr_exp2_whole(whole) * p;                                                                     \
    return t > 128.0f ? (T)(INFINITY) : t < -126.0f ? (T)(0.0f) : e;                                            \
  }

VNTR_LOG_EXP(float, uint, int)
VNTR_LOG_EXP(float4, uint4, int4)
VNTR_LOG_EXP(float8, uint8, int8)
VNTR_LOG_EXP(float16, uint16, int16)

#else

inline float vntr_pow_positive(float x, float y) { return std::exp2(y * std::log2(x)); }

#endif
