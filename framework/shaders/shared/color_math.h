#pragma once

#include "log_exp.h"
#include "portable.h"

// Colour maths shared by the effect kernels and their host-side reference tests.
// Colours are vntr_float4 with RGB in x, y, z; every function that returns a colour keeps
// the alpha (w) of its input. Nothing here clamps unless its name says so.
//
//   Lumas             vntr_luma_601 (0.299, 0.587, 0.114), vntr_luma_709 (0.2125, 0.7154,
//                     0.0721), vntr_grey (a colour with every channel set to a luma)
//   Transfer curves   vntr_rec709_encode/decode, vntr_srgb_encode/decode (one channel) and
//                     their _rgb forms (each colour channel); encode takes linear light to
//                     the curve's code value, decode the reverse
//   3x3 matrices      vntr_mat3, vntr_mat3_apply; vntr_rgb_to_xyz/vntr_xyz_to_rgb (linear
//                     Rec.709 primaries, D65)
//   White balance     vntr_daylight_y, vntr_wb_white_point, vntr_xy_to_lms, vntr_wb_gains,
//                     vntr_white_balance
//   Lab (D65)         vntr_xyz_to_lab/vntr_lab_to_xyz, vntr_rgb_to_lab/vntr_lab_to_rgb
//   vntr_clamp01_rgb  RGB clamped to [0, 1]

#ifndef __OPENCL_VERSION__
using std::cbrt;
using std::exp2;
using std::log2;
#endif

// ---- Lumas ----------------------------------------------------------------------------

#define VNTR_LUMA601_R 0.299f
#define VNTR_LUMA601_G 0.587f
#define VNTR_LUMA601_B 0.114f
#define VNTR_LUMA709_R 0.2125f
#define VNTR_LUMA709_G 0.7154f
#define VNTR_LUMA709_B 0.0721f

// Rec.601 luma: dot(RGB, (0.299, 0.587, 0.114)); the _rgb form takes the channels apart, for
// float and, on the device, float4 (four pixels' channels).
VNTR_WEIGHTED_SUM(vntr_luma_601_rgb, VNTR_LUMA601_R, VNTR_LUMA601_G, VNTR_LUMA601_B)

VNTR_DEVICE float vntr_luma_601(vntr_float4 c) { return vntr_luma_601_rgb(c.x, c.y, c.z); }

// Rec.709 luma as the false colours and the developer use it: dot(RGB, (0.2125, 0.7154,
// 0.0721)).
VNTR_DEVICE float vntr_luma_709(vntr_float4 c) {
  return VNTR_LUMA709_R * c.x + VNTR_LUMA709_G * c.y + VNTR_LUMA709_B * c.z;
}

// (y, y, y, alpha of c).
VNTR_DEVICE vntr_float4 vntr_grey(float y, vntr_float4 c) { return vntr_make_float4(y, y, y, c.w); }

VNTR_DEVICE vntr_float4 vntr_clamp01_rgb(vntr_float4 c) {
  return vntr_make_float4(fmin(fmax(c.x, 0.0f), 1.0f), fmin(fmax(c.y, 0.0f), 1.0f),
                          fmin(fmax(c.z, 0.0f), 1.0f), c.w);
}

// ---- Transfer curves ------------------------------------------------------------------
// Rec.709: V = 4.5 L below L = beta, else alpha L^0.45 - (alpha - 1), with the alpha and
// beta that make both pieces meet (1.0993, 0.0181), so encode and decode are continuous and
// monotone. sRGB: V = 12.92 L up to 0.0031308, else 1.055 L^(1/2.4) - 0.055. Values below 0
// follow the linear piece (no NaN).

#define VNTR_REC709_ALPHA 1.09929682680944f
#define VNTR_REC709_BETA 0.018053968510807f
#define VNTR_SRGB_LINEAR_BREAK 0.0031308f
#define VNTR_SRGB_CODE_BREAK 0.04045f

// The curves for a type T: float on both sides and, on the device, float4 (one channel of four
// pixels), float8 and float16 (four RGBA pixels a call), which PoCL computes in vector
// registers. Each piece is chosen by a conditional expression, which on a vector selects per
// lane, so every form gives the same values.
// x^y for x > 0 is exp2(y log2 x): the curves' bases are always positive where their power
// piece is chosen, and the general pow costs many times more on CPU devices.
#define VNTR_CURVE_FUNCTIONS(T)                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_curve_pow(T x, float y) { return exp2(y * log2(x)); } \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_rec709_encode(T l) {                                   \
    return l < VNTR_REC709_BETA                                                               \
               ? 4.5f * l                                                                     \
               : VNTR_REC709_ALPHA * vntr_curve_pow(l, 0.45f) - (VNTR_REC709_ALPHA - 1.0f);   \
  }                                                                                           \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_rec709_decode(T v) {                                   \
    return v < 4.5f * VNTR_REC709_BETA                                                        \
               ? v / 4.5f                                                                     \
               : vntr_curve_pow((v + (VNTR_REC709_ALPHA - 1.0f)) / VNTR_REC709_ALPHA,         \
                                1.0f / 0.45f);                                                \
  }                                                                                           \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_srgb_encode(T l) {                                     \
    return l <= VNTR_SRGB_LINEAR_BREAK ? 12.92f * l                                           \
                                       : 1.055f * vntr_curve_pow(l, 1.0f / 2.4f) - 0.055f;    \
  }                                                                                           \
                                                                                              \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_srgb_decode(T v) {                                     \
    return v <= VNTR_SRGB_CODE_BREAK ? v / 12.92f                                             \
                                     : vntr_curve_pow((v + 0.055f) / 1.055f, 2.4f);           \
  }                                                                                           \
                                                                                              \
  /* Rec.709 code value to sRGB code value, vntr_srgb_encode(vntr_rec709_decode(v)) with one  \
     power: above the Rec.709 break the two powers fold into exponent 1 / (0.45 x 2.4). The   \
     power is log_exp.h's, whose base is positive wherever its piece is chosen. */            \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_rec709_to_srgb(T v) {                                  \
    const T l = v / 4.5f;                                                                     \
    const T upper = (v + (VNTR_REC709_ALPHA - 1.0f)) / VNTR_REC709_ALPHA;                     \
    const T base = v < 4.5f * VNTR_REC709_BETA ? l : upper;                                   \
    const T exponent =                                                                        \
        v < 4.5f * VNTR_REC709_BETA ? (T)(1.0f / 2.4f) : (T)(1.0f / (0.45f * 2.4f));          \
    const T p = vntr_pow_positive(base, exponent);                                            \
    return l <= VNTR_SRGB_LINEAR_BREAK ? 12.92f * l : 1.055f * p - 0.055f;                    \
  }

VNTR_CURVE_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_CURVE_FUNCTIONS(float4)
VNTR_CURVE_FUNCTIONS(float8)
VNTR_CURVE_FUNCTIONS(float16)
#endif

VNTR_DEVICE vntr_float4 vntr_rec709_encode_rgb(vntr_float4 c) {
  return vntr_make_float4(vntr_rec709_encode(c.x), vntr_rec709_encode(c.y),
                          vntr_rec709_encode(c.z), c.w);
}

VNTR_DEVICE vntr_float4 vntr_rec709_decode_rgb(vntr_float4 c) {
  return vntr_make_float4(vntr_rec709_decode(c.x), vntr_rec709_decode(c.y),
                          vntr_rec709_decode(c.z), c.w);
}

VNTR_DEVICE vntr_float4 vntr_srgb_encode_rgb(vntr_float4 c) {
  return vntr_make_float4(vntr_srgb_encode(c.x), vntr_srgb_encode(c.y), vntr_srgb_encode(c.z),
                          c.w);
}

VNTR_DEVICE vntr_float4 vntr_srgb_decode_rgb(vntr_float4 c) {
  return vntr_make_float4(vntr_srgb_decode(c.x), vntr_srgb_decode(c.y), vntr_srgb_decode(c.z),
                          c.w);
}

// ---- 3x3 matrices ---------------------------------------------------------------------

// Row-major: m[0..2] is the first row.
typedef struct {
  float m[9];
} vntr_mat3;

// m × RGB; alpha kept.
VNTR_DEVICE vntr_float4 vntr_mat3_apply(vntr_mat3 m, vntr_float4 c) {
  return vntr_make_float4(m.m[0] * c.x + m.m[1] * c.y + m.m[2] * c.z,
                          m.m[3] * c.x + m.m[4] * c.y + m.m[5] * c.z,
                          m.m[6] * c.x + m.m[7] * c.y + m.m[8] * c.z, c.w);
}

// Linear Rec.709 / sRGB primaries with a D65 white to CIE XYZ (Y of white = 1), and back.
VNTR_DEVICE vntr_mat3 vntr_rgb_to_xyz_matrix(void) {
  const vntr_mat3 m = {{0.4124564f, 0.3575761f, 0.1804375f, 0.2126729f, 0.7151522f, 0.0721750f,
                        0.0193339f, 0.1191920f, 0.9503041f}};
  return m;
}

VNTR_DEVICE vntr_mat3 vntr_xyz_to_rgb_matrix(void) {
  const vntr_mat3 m = {{3.240454836f, -1.537138850f, -0.498531547f, -0.969266390f, 1.876010929f,
                        0.041556082f, 0.055643420f, -0.204025854f, 1.057225162f}};
  return m;
}

VNTR_DEVICE vntr_float4 vntr_rgb_to_xyz(vntr_float4 c) {
  return vntr_mat3_apply(vntr_rgb_to_xyz_matrix(), c);
}

VNTR_DEVICE vntr_float4 vntr_xyz_to_rgb(vntr_float4 c) {
  return vntr_mat3_apply(vntr_xyz_to_rgb_matrix(), c);
}

// ---- White balance --------------------------------------------------------------------
// Temperature t and tint select a white point (x, y):
//   x = 0.31271 - 0.1 t for t < 0, else 0.31271 - 0.05 t
//   y = daylight locus at x + 0.05 tint
// The colour is taken to LMS (Bradford cone response of the RGB's XYZ), each cone is
// scaled by reference / white point (the reference is the same construction at t = 0,
// tint = 0, so the gains there are exactly 1) and the result is taken back to RGB.
// Positive t selects a bluer white, so it warms the image (R/B of a grey rises); positive
// tint selects a greener white, so it moves the image towards magenta (G of a grey falls).

#define VNTR_WB_NEUTRAL_X 0.31271f

// CIE daylight locus: y = -3 x^2 + 2.87 x - 0.275.
VNTR_DEVICE float vntr_daylight_y(float x) { return (-3.0f * x + 2.87f) * x - 0.275f; }

// The white point (x, y) of temperature and tint (both as the kernel receives them).
VNTR_DEVICE vntr_float2 vntr_wb_white_point(float temperature, float tint) {
  const float x = VNTR_WB_NEUTRAL_X - temperature * (temperature < 0.0f ? 0.1f : 0.05f);
  return vntr_make_float2(x, vntr_daylight_y(x) + tint * 0.05f);
}

// Linear Rec.709 RGB to LMS: Bradford × vntr_rgb_to_xyz_matrix, and back.
VNTR_DEVICE vntr_mat3 vntr_rgb_to_lms_matrix(void) {
  const vntr_mat3 m = {{0.422725293f, 0.491345324f, 0.027357945f, 0.055699777f, 0.961534051f,
                        0.023183810f, 0.021382644f, 0.087641868f, 0.980508133f}};
  return m;
}

VNTR_DEVICE vntr_mat3 vntr_lms_to_rgb_matrix(void) {
  const vntr_mat3 m = {{2.538044517f, -1.293276998f, -0.040236884f, -0.146004058f, 1.116648306f,
                        -0.022329026f, -0.042298510f, -0.071607220f, 1.022752688f}};
  return m;
}

// The LMS (x, y, z; w 0) of the chromaticity (x, y) at luminance Y = 1 (Bradford matrix).
VNTR_DEVICE vntr_float4 vntr_xy_to_lms(vntr_float2 xy) {
  const float X = xy.x / xy.y;
  const float Z = (1.0f - xy.x - xy.y) / xy.y;
  return vntr_make_float4(0.8951f * X + 0.2664f - 0.1614f * Z, -0.7502f * X + 1.7135f + 0.0367f * Z,
                          0.0389f * X - 0.0685f + 1.0296f * Z, 0.0f);
}

// Per-cone gains reference / white point (x, y, z; w 0).
VNTR_DEVICE vntr_float4 vntr_wb_gains(float temperature, float tint) {
  const vntr_float4 ref = vntr_xy_to_lms(vntr_wb_white_point(0.0f, 0.0f));
  const vntr_float4 wp = vntr_xy_to_lms(vntr_wb_white_point(temperature, tint));
  return vntr_make_float4(ref.x / wp.x, ref.y / wp.y, ref.z / wp.z, 0.0f);
}

// The white balance with the gains `g` of vntr_wb_gains on a colour's channels in place, not
// clamped, for float and, on the device, float4 (one channel of four pixels).
#define VNTR_WHITE_BALANCE_RGB_FUNCTION(T)                                                       \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_white_balance_rgb(vntr_float4 g, T rgb[3]) {            \
    const vntr_mat3 to = vntr_rgb_to_lms_matrix(), from = vntr_lms_to_rgb_matrix();              \
    const T l = (to.m[0] * rgb[0] + to.m[1] * rgb[1] + to.m[2] * rgb[2]) * g.x;                  \
    const T m = (to.m[3] * rgb[0] + to.m[4] * rgb[1] + to.m[5] * rgb[2]) * g.y;                  \
    const T s = (to.m[6] * rgb[0] + to.m[7] * rgb[1] + to.m[8] * rgb[2]) * g.z;                  \
    for (int i = 0; i < 3; ++i) rgb[i] = from.m[3 * i] * l + from.m[3 * i + 1] * m + from.m[3 * i + 2] * s; \
  }
VNTR_WHITE_BALANCE_RGB_FUNCTION(float)
VNTR_ON_DEVICE(VNTR_WHITE_BALANCE_RGB_FUNCTION(float4))

// The white-balanced colour, not clamped; alpha kept.
VNTR_DEVICE vntr_float4 vntr_white_balance(vntr_float4 c, float temperature, float tint) {
  VNTR_RGB_STEP_ON(c, vntr_white_balance_rgb, vntr_wb_gains(temperature, tint));
  return c;
}

// ---- Lab (D65) ------------------------------------------------------------------------
// CIE L*a*b* of XYZ relative to the D65 white (0.95047, 1, 1.08883): L in 0..100, a and b
// around 0, in x, y, z. The RGB forms take linear Rec.709 RGB.

#define VNTR_D65_X 0.95047f
#define VNTR_D65_Z 1.08883f
#define VNTR_LAB_EPSILON (216.0f / 24389.0f)
#define VNTR_LAB_KAPPA (24389.0f / 27.0f)

// The Lab f and its inverse for float and, on the device, float4 (the condition selects per
// lane), each with its cube root: the float4 form takes it as exp2(log2(t) / 3), which PoCL
// computes in vector registers where its cbrt goes lane by lane; the two agree to a few units
// in the last place.
#define VNTR_LAB_F_FUNCTIONS(T, CUBE_ROOT)                                                  \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_lab_f(T t) {                                         \
    return t > VNTR_LAB_EPSILON ? CUBE_ROOT(t) : (VNTR_LAB_KAPPA * t + 16.0f) / 116.0f;    \
  }                                                                                         \
                                                                                            \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_lab_f_inverse(T f) {                                 \
    const T t = f * f * f;                                                                  \
    return t > VNTR_LAB_EPSILON ? t : (116.0f * f - 16.0f) / VNTR_LAB_KAPPA;                \
  }
VNTR_LAB_F_FUNCTIONS(float, cbrt)
#ifdef __OPENCL_VERSION__
#define VNTR_LAB_CUBE_ROOT4(t) exp2(log2(t) * (1.0f / 3.0f))
VNTR_LAB_F_FUNCTIONS(float4, VNTR_LAB_CUBE_ROOT4)
#endif

// The Lab f of linear Rec.709 (r, g, b)'s X / Xn, Y and Z / Zn, and back, for float and, on the
// device, float4 (one channel of four pixels).
#define VNTR_LAB_F_RGB_FUNCTIONS(T)                                                          \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_rgb_to_lab_f(T r, T g, T b, T* fx, T* fy, T* fz) { \
    const vntr_mat3 m = vntr_rgb_to_xyz_matrix();                                            \
    *fx = vntr_lab_f((m.m[0] * r + m.m[1] * g + m.m[2] * b) / VNTR_D65_X);                   \
    *fy = vntr_lab_f(m.m[3] * r + m.m[4] * g + m.m[5] * b);                                  \
    *fz = vntr_lab_f((m.m[6] * r + m.m[7] * g + m.m[8] * b) / VNTR_D65_Z);                   \
  }                                                                                          \
                                                                                             \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_lab_f_to_rgb(T fx, T fy, T fz, T* r, T* g, T* b) { \
    const T x = VNTR_D65_X * vntr_lab_f_inverse(fx);                                         \
    const T y = vntr_lab_f_inverse(fy);                                                      \
    const T z = VNTR_D65_Z * vntr_lab_f_inverse(fz);                                         \
    const vntr_mat3 m = vntr_xyz_to_rgb_matrix();                                            \
    *r = m.m[0] * x + m.m[1] * y + m.m[2] * z;                                               \
    *g = m.m[3] * x + m.m[4] * y + m.m[5] * z;                                               \
    *b = m.m[6] * x + m.m[7] * y + m.m[8] * z;                                               \
  }
VNTR_LAB_F_RGB_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_LAB_F_RGB_FUNCTIONS(float4)
#endif

VNTR_DEVICE vntr_float4 vntr_xyz_to_lab(vntr_float4 xyz) {
  const float fx = vntr_lab_f(xyz.x / VNTR_D65_X);
  const float fy = vntr_lab_f(xyz.y);
  const float fz = vntr_lab_f(xyz.z / VNTR_D65_Z);
  return vntr_make_float4(116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz), xyz.w);
}

VNTR_DEVICE vntr_float4 vntr_lab_to_xyz(vntr_float4 lab) {
  const float fy = (lab.x + 16.0f) / 116.0f;
  const float fx = fy + lab.y / 500.0f;
  const float fz = fy - lab.z / 200.0f;
  return vntr_make_float4(VNTR_D65_X * vntr_lab_f_inverse(fx), vntr_lab_f_inverse(fy),
                          VNTR_D65_Z * vntr_lab_f_inverse(fz), lab.w);
}

VNTR_DEVICE vntr_float4 vntr_rgb_to_lab(vntr_float4 c) { return vntr_xyz_to_lab(vntr_rgb_to_xyz(c)); }

VNTR_DEVICE vntr_float4 vntr_lab_to_rgb(vntr_float4 lab) {
  return vntr_xyz_to_rgb(vntr_lab_to_xyz(lab));
}
