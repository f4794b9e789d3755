#pragma once

#include <cstdint>

#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// False-colour view.
struct FalseColors {
  bool include = true;
  bool enabled = false;
  bool scale_enabled = true;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

// Clipping view: luma at or below `low` paints blue, at or above `high` red.
struct ClippingColors {
  bool include = true;
  bool enabled = false;
  float low = 5.0f / 255.0f;     // not written
  float high = 250.0f / 255.0f;  // not written

  void save(OutputArchive& ar, std::uint32_t version) const;
};

// The last stage. It has no `enabled` flag: its views and the output transform switch
// themselves.
struct Output {
  bool include = true;
  bool space_active = true;
  FalseColors false_colors;
  ClippingColors clipping_colors;
  // Total impact of the film look.
  RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  void save(OutputArchive& ar, std::uint32_t version) const;
};

// Options of the LUT export; it has no flag bytes. Both groups are written flat under dotted keys.
struct Export {
  struct Options {
    // Index of the LUT size choice: 0 small, 1 normal.
    std::int32_t resolution = 1;
  };
  // Which tools the exported LUT takes into account.
  struct Enabled {
    bool grain = false;
    bool bloom = false;
    bool halation = false;
    bool vignette = false;
    bool film_damage = false;
    bool auto_expand = false;
    bool film_breath = false;
    bool gate_weave = false;
    bool overscan = false;
    bool camera_profile = true;
    bool film_compression = true;
    bool developer = true;
  };

  Options options;
  Enabled enabled;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

}  // namespace vantrell::states

CEREAL_CLASS_VERSION(vantrell::states::FalseColors, 3)
CEREAL_CLASS_VERSION(vantrell::states::ClippingColors, 1)
CEREAL_CLASS_VERSION(vantrell::states::Output, 4)
CEREAL_CLASS_VERSION(vantrell::states::Export, 4)
