#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/shaders/shared/grain_noise.h"

// The noise of grain_noise.h over runs of pixels on the host, as the device's float8 run
// computes it: GCC vector types, each operation on all lanes, every condition a per-lane select.
// Four lanes in the SSE registers of the project's flags, and eight in AVX2 registers through
// functions compiled for AVX2 and FMA (called only where the CPU has them). At global scope,
// where the float forms of the noise's functions are.

// The lane types of N bytes, `Lanes`, their conversions, `splat` (a float in every lane), and the
// noise's functions over them.
#define VNTR_GRAIN_LANES(Lanes, N, splat)                                                                           \
  typedef float Lanes __attribute__((vector_size(N)));                                                         \
  typedef std::int32_t Lanes##I __attribute__((vector_size(N)));                                               \
  typedef std::uint32_t Lanes##U __attribute__((vector_size(N)));                                              \
                                                                                                               \
  inline Lanes##I grain_lanes_to_int(Lanes v) { return __builtin_convertvector(v, Lanes##I); }                 \
  inline Lanes##U grain_lanes_as_uint(Lanes##I v) { return Lanes##U(v); }                                      \
  inline Lanes grain_lanes_as_float(Lanes##U v) { return Lanes(v); }                                           \
  inline Lanes##U grain_lanes_bits(Lanes v) { return Lanes##U(v); }                                            \
  inline Lanes splat(float v) { return Lanes{} + v; }                                                          \
                                                                                                               \
  /* floor, exact for the magnitudes of the grain's coordinates (below 2^31). */                               \
  inline Lanes floor(Lanes x) {                                                                                \
    const Lanes t = __builtin_convertvector(grain_lanes_to_int(x), Lanes);                                     \
    return t > x ? t - 1.0f : t;                                                                               \
  }                                                                                                            \
                                                                                                               \
  VNTR_GRAIN_NOISE_FUNCTIONS(Lanes, Lanes##I, Lanes##U, grain_lanes_to_int, grain_lanes_as_uint,               \
                             grain_lanes_as_float, grain_lanes_bits, splat, Lanes##Cell, Lanes##Channels)

// What a host loop of the generator reads and writes: RGBA floats, rows one after another.
struct GrainPeerImages {
  const float* source;
  std::size_t source_width, source_height;
  float* canvas;
  std::size_t width, height;
  VNTR_GrainFrame frame;
};

// The luma of the source pixel nearest to the relative position of canvas texel (x, y).
inline float grain_peer_luma(const GrainPeerImages& p, std::size_t x, std::size_t y) {
  const float* s = p.source + 4 * ((y * p.source_height / p.height) * p.source_width + x * p.source_width / p.width);
  return 0.299f * s[0] + 0.587f * s[1] + 0.114f * s[2];
}

inline void grain_peer_write(const GrainPeerImages& p, std::size_t x, std::size_t y, float r, float g, float b) {
  float* o = p.canvas + 4 * (y * p.width + x);
  o[0] = r + 0.5f;
  o[1] = g + 0.5f;
  o[2] = b + 0.5f;
  o[3] = 1.0f;
}

// `name`(p, begin, end): grain + 0.5 with alpha 1 into canvas rows [begin, end), runs of as many
// texels as `Lanes` holds through the lane noise, the row's tail through the scalar one.
#define VNTR_GRAIN_PEER_ROWS(name, Lanes)                                                                    \
  inline void name(const GrainPeerImages& p, std::size_t begin, std::size_t end) {                           \
    constexpr std::size_t n = sizeof(Lanes) / sizeof(float);                                                 \
    Lanes offsets;                                                                                           \
    for (std::size_t i = 0; i < n; ++i) offsets[i] = float(i);                                               \
    for (std::size_t y = begin; y < end; ++y) {                                                              \
      std::size_t x = 0;                                                                                     \
      for (; x + n <= p.width; x += n) {                                                                     \
        Lanes luma;                                                                                          \
        for (std::size_t i = 0; i < n; ++i) luma[i] = grain_peer_luma(p, x + i, y);                          \
        const Lanes##Channels g =                                                                            \
            vntr_grain_channels(float(x) + offsets, Lanes{} + float(y), luma, p.frame);                          \
        for (std::size_t i = 0; i < n; ++i) grain_peer_write(p, x + i, y, g.r[i], g.g[i], g.b[i]);           \
      }                                                                                                      \
      for (; x < p.width; ++x) {                                                                             \
        const vntr_grain_f g = vntr_grain_channels(float(x), float(y), grain_peer_luma(p, x, y), p.frame);  \
        grain_peer_write(p, x, y, g.r, g.g, g.b);                                                            \
      }                                                                                                      \
    }                                                                                                        \
  }

VNTR_GRAIN_LANES(GrainLanes, 16, grain_lanes_splat)
VNTR_GRAIN_PEER_ROWS(grain_peer_rows_sse, GrainLanes)

// Products and sums are not fused, as in the scalar form.
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#pragma GCC optimize("fp-contract=off")
VNTR_GRAIN_LANES(GrainLanes8, 32, grain_lanes8_splat)
VNTR_GRAIN_PEER_ROWS(grain_peer_rows_avx2, GrainLanes8)
#pragma GCC pop_options

// Whether this CPU runs grain_peer_rows_avx2.
inline bool grain_peer_has_avx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
