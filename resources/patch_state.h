#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// The settings of one damage type; the catalogues also keep the identity of each gate
// shape and perforation set in it.
struct PatchState {
  bool enabled = true;
  std::string name;  // caption, "Dust"
  std::string id;    // "dust"; its hash keys the patch repository and caches
  // Per-frame multiplier of the patch count, set by the processing chain; not written.
  float amount_factor = 1.0f;
  // Frame size the images are drawn for; not written.
  std::uint64_t reference_size = 3840;
  // Random variation the patch kernel draws per patch; not written.
  bool random_scale_y = true;
  bool random_scale_x = true;
  bool random_warp = true;
  bool random_angle = true;
  RangedValue amount{4.0f, 0.0f, 128.0f, 0.0f, 128.0f};
  RangedValue negative_balance{0.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue size_balance{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue scale{50.0f, 0.0f, 100.0f, 0.0f, 2.0f};
  RangedValue chromaticity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  // FNV-1a of `id`.
  std::uint64_t id_hash() const;

  void save(OutputArchive& ar, std::uint32_t version) const;
  void load(InputArchive& ar, std::uint32_t version);

  friend bool operator==(const PatchState&, const PatchState&) = default;
};

// One decoded-once damage image: its encoded file and what the decoder reported.
struct PatchImage {
  std::uint64_t type_hash = 0;  // id hash of the damage type
  std::vector<std::uint8_t> data;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t channels = 0;
  std::int32_t image_type = 0;
};

}  // namespace vantrell::states

CEREAL_CLASS_VERSION(vantrell::states::PatchState, 2)
