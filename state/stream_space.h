#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/shaders/shared/transfer_params.h"
#include "state/enums.h"

// One RGBA entry of zeros: the table behind an identity table reference.
inline constexpr float kVntrZeroLutEntry[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// A 3D table reference: size^3 entries of `channels` floats, red fastest. `data` points at
// process-wide constant data that the reference never owns.
struct VNTR_LutParameters {
  std::uint32_t enabled = 0;
  std::uint32_t size = 1;
  std::uint32_t channels = 4;
  const float* data = kVntrZeroLutEntry;
};

namespace vantrell {

// A colour space of the source stream. The first four members are the host form of the
// kernel library's stream-space record; id and name exist on the host only.
struct StreamSpace {
  // 4x4 float matrix, column-major.
  using Matrix4 = std::array<float, 16>;
  static constexpr Matrix4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  struct TransformFunc {
    bool is_identity = true;
    Matrix4 cs_forward_matrix = kIdentity;
    Matrix4 cs_inverse_matrix = kIdentity;
    struct {
      VNTR_GammaParameters gamma{};
      VNTR_LogParameters log{};
    } cs_params;
  };

  struct TransformLut {
    bool is_identity = true;
    VNTR_LutParameters forward;
    VNTR_LutParameters inverse;
  };

  VNTR_StreamSpace_Type type = VNTR_ColorSpace;
  bool expandable = false;
  TransformFunc transform_func;
  TransformLut transform_lut;
  std::string id = "rec_709_g22";
  std::string name = "Rec.709";

  // Spaces are equal when their type and id are; nothing else is compared.
  friend bool operator==(const StreamSpace& a, const StreamSpace& b) {
    return a.type == b.type && a.id == b.id;
  }
};

}  // namespace vantrell
