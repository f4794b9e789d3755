#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "state/stream_space.h"

// Spaces and samples shared by the stream transform tests.
namespace vantrell::fixtures {

using Rgb = std::array<float, 3>;

struct TransferCase {
  const char* name;
  VNTR_GammaParameters gamma;
  VNTR_LogParameters log;
};

// A log block whose linear segment meets the log curve with the same value and slope at
// lin_side_break.
inline VNTR_LogParameters continuous_log(float base, float log_side_slope, float log_side_offset,
                                         float lin_side_slope, float lin_side_offset,
                                         float lin_side_break) {
  const double log2_base = std::log2(static_cast<double>(base));
  const double inner = lin_side_slope * lin_side_break + lin_side_offset;
  const double at_break = log_side_slope * std::log2(inner) / log2_base + log_side_offset;
  const double slope = log_side_slope * lin_side_slope / (inner * std::log(base));
  return {1u,
          base,
          log_side_slope,
          log_side_offset,
          lin_side_slope,
          lin_side_offset,
          lin_side_break,
          static_cast<float>(at_break),
          static_cast<float>(slope),
          static_cast<float>(at_break - slope * lin_side_break),
          static_cast<float>(log2_base)};
}

inline std::vector<TransferCase> transfer_cases() {
  const VNTR_GammaParameters gamma_09{1u, 1.11111116f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  // Piecewise gamma 2.4 with a linear toe.
  const VNTR_GammaParameters piecewise{1u, 2.4f, 0.04045f, 1.0f / 1.055f, 0.055f / 1.055f,
                                       1.0f / 12.92f, 0.04045f / 12.92f};
  const VNTR_LogParameters acescct{1u,         2.0f,    1.0f / 17.52f,
                                   9.72f / 17.52f, 1.0f, 0.0f,
                                   0.0078125f, 0.155251141552511f, 10.5402377416545f,
                                   0.0729055341958355f, 1.0f};
  const VNTR_LogParameters base10 = continuous_log(10.0f, 0.45f, 0.62f, 5.0f, 0.1f, 0.01f);
  return {{"gamma 0.9", gamma_09, {}},
          {"piecewise gamma", piecewise, {}},
          {"acescct log", {}, acescct},
          {"base-10 log", {}, base10},
          {"log then gamma", gamma_09, base10}};
}

// Values on both sides of every break, negatives and values above 1.
inline std::vector<Rgb> transfer_samples() {
  return {{-0.5f, -0.01f, 0.0f},    {0.001f, 0.003f, 0.0078125f}, {0.01f, 0.04045f, 0.05f},
          {0.155f, 0.16f, 0.18f},   {0.25f, 0.5f, 0.75f},         {0.9f, 1.0f, 1.25f}};
}

// A space with the transfer function of the case and no tables.
inline StreamSpace function_space(const TransferCase& c) {
  StreamSpace space;
  space.id = c.name;
  space.transform_func.is_identity = false;
  space.transform_func.cs_params.gamma = c.gamma;
  space.transform_func.cs_params.log = c.log;
  return space;
}

inline Rgb affine(const Rgb& c) {
  return {0.2f + 0.6f * c[0], 0.9f - 0.8f * c[1] + 0.1f * c[0], 0.05f + 0.5f * c[2] + 0.3f * c[1]};
}

// A 2x2x2 table of `affine`, as both directions' table, with the identity transfer function.
inline StreamSpace affine_table_space(const std::string& id) {
  static const std::vector<float> entries = [] {
    std::vector<float> out;
    for (int b = 0; b < 2; ++b) {
      for (int g = 0; g < 2; ++g) {
        for (int r = 0; r < 2; ++r) {
          const Rgb v = affine({static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)});
          out.insert(out.end(), {v[0], v[1], v[2], 1.0f});
        }
      }
    }
    return out;
  }();
  StreamSpace space;
  space.id = id;
  space.transform_lut.is_identity = false;
  space.transform_lut.forward = {1u, 2u, 4u, entries.data()};
  space.transform_lut.inverse = space.transform_lut.forward;
  return space;
}

}  // namespace vantrell::fixtures
