#pragma once

#include <cstdint>

#include "framework/shaders/shared/grain_noise.h"

// The noise of grain_noise.h over four pixels at a time on the host, as the device's float8 run
// computes it: GCC vector types, each operation on all lanes, every condition a per-lane select.
// At global scope, where the float forms of the noise's functions are.
typedef float GrainLanes __attribute__((vector_size(16)));
typedef std::int32_t GrainLanesI __attribute__((vector_size(16)));
typedef std::uint32_t GrainLanesU __attribute__((vector_size(16)));

inline GrainLanesI grain_lanes_to_int(GrainLanes v) { return __builtin_convertvector(v, GrainLanesI); }
inline GrainLanesU grain_lanes_as_uint(GrainLanesI v) { return GrainLanesU(v); }
inline GrainLanes grain_lanes_as_float(GrainLanesU v) { return GrainLanes(v); }
inline GrainLanesU grain_lanes_bits(GrainLanes v) { return GrainLanesU(v); }
inline GrainLanes grain_lanes_splat(float v) { return GrainLanes{} + v; }

// floor, exact for the magnitudes of the grain's coordinates (below 2^31).
inline GrainLanes floor(GrainLanes x) {
  const GrainLanes t = __builtin_convertvector(grain_lanes_to_int(x), GrainLanes);
  return t > x ? t - 1.0f : t;
}

VNTR_GRAIN_NOISE_FUNCTIONS(GrainLanes, GrainLanesI, GrainLanesU, grain_lanes_to_int, grain_lanes_as_uint,
                           grain_lanes_as_float, grain_lanes_bits, grain_lanes_splat, GrainLanesCell,
                           GrainLanesChannels)
