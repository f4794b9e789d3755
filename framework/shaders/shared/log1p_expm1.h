#pragma once

#include "portable.h"

// Device forms of log1p and expm1 for arguments >= 0 (+inf included), in plain float
// arithmetic without the library's special-case paths: within a few units in the last place of
// log1p and expm1, 0 kept exactly. For float, float4 and float16.
//   log1p(u): w = 1 + u = m 2^k with m in [sqrt(1/2), sqrt(2)); log(m) by a polynomial in m - 1,
//             plus k ln 2 and the rounding error of w to first order, (u - (w - 1)) / w.
//   expm1(v): v = k ln 2 + r with |r| <= ln(2) / 2; expm1(r) by its series to r^7, then
//             (2^k - 1) + 2^k expm1(r); +inf above the float range.

#ifdef __OPENCL_VERSION__

#define VNTR_LOG1P_EXPM1(T, U, I)                                                                               \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_log1p_nonnegative(T u) {                                                 \
    const T w = 1.0f + u;                                                                                       \
    const U bits = as_##U(w) + (0x3f800000u - 0x3f3504f3u);                                                     \
    const I k = as_##I(bits >> 23) - 127;                                                                       \
    const T f = as_##T((bits & 0x007fffffu) + 0x3f3504f3u) - 1.0f;                                              \
    const T z = f * f;                                                                                          \
    T q = 7.0376836292e-2f * f - 1.1514610310e-1f;                                                              \
    q = q * f + 1.1676998740e-1f;                                                                               \
    q = q * f - 1.2420140846e-1f;                                                                               \
    q = q * f + 1.4249322787e-1f;                                                                               \
    q = q * f - 1.6668057665e-1f;                                                                               \
    q = q * f + 2.0000714765e-1f;                                                                               \
    q = q * f - 2.4999993993e-1f;                                                                               \
    q = q * f + 3.3333331174e-1f;                                                                               \
    const T p = q * f * z;                                                                                      \
    const T c = (k >= 2 ? 1.0f - (w - u) : u - (w - 1.0f)) / w;                                                 \
    const T e = convert_##T(k);                                                                                 \
    const T result = f + ((p - 0.5f * z) + (e * -2.12194440e-4f + c)) + e * 0.693359375f;                       \
    return u == INFINITY ? u : result;                                                                          \
  }                                                                                                             \
                                                                                                                \
  VNTR_INLINE VNTR_OVERLOADABLE T vntr_expm1_nonnegative(T v) {                                                 \
    const T k = fmin(rint(v * 1.44269504f), 127.0f);                                                            \
    const T r = (v - k * 0.693145751953125f) - k * 1.428606765330187e-6f;                                       \
    const T p =                                                                                                 \
        r + r * r * (0.5f + r * (1.0f / 6 + r * (1.0f / 24 + r * (1.0f / 120 + r * (1.0f / 720 + r / 5040))))); \
    const T two_k = as_##T((convert_##I(k) + 127) << 23);                                                       \
    const T e = (two_k - 1.0f) + two_k * p;                                                                     \
    return v > 88.72283f ? (T)(INFINITY) : e;                                                                   \
  }

VNTR_LOG1P_EXPM1(float, uint, int)
VNTR_LOG1P_EXPM1(float4, uint4, int4)
VNTR_LOG1P_EXPM1(float16, uint16, int16)

#endif
