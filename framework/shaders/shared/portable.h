#pragma once

// The common subset of OpenCL C and C++ in which the shared device headers are written.
// Device code sees the OpenCL built-ins; host code (tests, reference maths) sees plain
// structs with the same sizes and alignments.
//
//   VNTR_DEVICE        a function usable on the device and on the host
//   VNTR_INLINE        VNTR_DEVICE, always inlined on the device (for functions taking or
//                      returning records of vectors, which a call would copy)
//   VNTR_CONSTANT      a file-scope constant table
//   VNTR_OVERLOADABLE  a function of several overloads (float and vector forms on the device)
//   vntr_int, vntr_uint, vntr_bool (a truth value as 32 bits, as the host sends it)
//   vntr_float2, vntr_float4 and vntr_make_float2 / vntr_make_float4
//   VNTR_OFFSETOF      a member's byte offset, for record layout checks

#ifdef __OPENCL_VERSION__

#pragma OPENCL EXTENSION cl_khr_3d_image_writes : enable

#define VNTR_DEVICE static inline
#define VNTR_INLINE static inline __attribute__((always_inline))
#define VNTR_CONSTANT __constant
#define VNTR_OVERLOADABLE __attribute__((overloadable))
#define VNTR_ON_DEVICE(...) __VA_ARGS__
typedef int vntr_int;
typedef uint vntr_uint;
typedef uint vntr_bool;
typedef float2 vntr_float2;
typedef float4 vntr_float4;
#define vntr_make_float2(x, y) ((float2)((x), (y)))
#define vntr_make_float4(x, y, z, w) ((float4)((x), (y), (z), (w)))

#else

#include <cmath>
#include <cstdint>

#define VNTR_DEVICE inline
#define VNTR_INLINE inline
#define VNTR_CONSTANT inline constexpr
#define VNTR_OVERLOADABLE
#define VNTR_ON_DEVICE(...)
using vntr_int = std::int32_t;
using vntr_uint = std::uint32_t;
using vntr_bool = std::uint32_t;
struct alignas(8) vntr_float2 {
  float x, y;
};
struct alignas(16) vntr_float4 {
  float x, y, z, w;
};
inline vntr_float2 vntr_make_float2(float x, float y) { return {x, y}; }
inline vntr_float4 vntr_make_float4(float x, float y, float z, float w) { return {x, y, z, w}; }
using std::ceil;
using std::floor;
using std::fmax;
using std::fmin;

#endif

#define VNTR_OFFSETOF(type, member) __builtin_offsetof(type, member)

// `name`(r, g, b): the channels weighted by (wr, wg, wb) and summed, for float and, on the
// device, float4 (one channel of four pixels).
#define VNTR_WEIGHTED_SUM_OF(name, T, wr, wg, wb) \
  VNTR_DEVICE VNTR_OVERLOADABLE T name(T r, T g, T b) { return (wr) * r + (wg) * g + (wb) * b; }
#define VNTR_WEIGHTED_SUM(name, wr, wg, wb)     \
  VNTR_WEIGHTED_SUM_OF(name, float, wr, wg, wb) \
  VNTR_ON_DEVICE(VNTR_WEIGHTED_SUM_OF(name, float4, wr, wg, wb))

// Runs `step`(args..., rgb), a colour step that changes the three channels rgb[3] in place,
// on the colour `c` (a vntr_float4 variable); its alpha stays. A step written for float and,
// on the device, float4 (one channel of four pixels) serves one pixel here and four in
// VNTR_RGB_STEP_FOUR_PIXELS (opencl/effect_sampling.h).
#define VNTR_RGB_STEP_ON(c, step, ...)                                          \
  do {                                                                          \
    float vntr_rgb_[3] = {(c).x, (c).y, (c).z};                                 \
    step(__VA_ARGS__, vntr_rgb_);                                               \
    (c) = vntr_make_float4(vntr_rgb_[0], vntr_rgb_[1], vntr_rgb_[2], (c).w);    \
  } while (0)
