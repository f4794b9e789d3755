/*
 * Holds the film and expansion settings with their defaults as plain aggregates. Their save
 * methods turn them into named members of the document, and the versions registered at the end
 * decide which layout is written.
 */
#pragma once

#include <cstdint>

#include "state/clut_file.h"
#include "state/enums.h"
#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// A value with its range, versioned.
struct Cut {
  // Nothing in this struct holds value between min and max. Initialiser lists follow this order,
  // so {100, 50, 120} is a value of 100 in the range 50 to 120.
  float value = 0.0f;
  float min = 0.0f;
  float max = 0.0f;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

// A film stock (or print medium) with its push/pull index and profile file.
struct FilmProfile {
  bool include = true;
  bool enabled = true;
  bool compensate_paper = false;
  float iso_index = 0.0f;
  // Never written.
  RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  bool compression_enabled = true;
  RangedValue compression_impact{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  CLutFile profile;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

struct FilmCompression {
  bool include = true;
  bool enabled = false;
  RangedValue impact{60.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  Cut white_point{100.0f, 50.0f, 120.0f};
  RangedValue range{30.0f, 0.0f, 100.0f, 0.0f, 0.9f};
  RangedValue color_density{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  void save(OutputArchive& ar, std::uint32_t version) const;
};

struct Expand {
  struct Value {
    VNTR_BlendingMode mode = VNTR_Normal;
    float impact = 1.0f;
  };

  // Its save takes no version. Giving it one would make cereal add a class version to the output.
  struct Clipping {
    float low = 0.001f;
    float high = 0.001f;

    void save(OutputArchive& ar) const;
  };

  bool include = true;
  bool enabled = true;
  bool auto_enabled = false;
  // The default ranges meet at 30, so values kept inside them cannot put blacks above whites.
  Cut blacks{0.0f, -20.0f, 30.0f};
  Cut whites{100.0f, 30.0f, 120.0f};
  Value value;
  Clipping clipping;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

}  // namespace vantrell::states

// The number reaches FilmProfile::save as its version; 3 passes the test for at least 2, so
// compensate_paper is written.
CEREAL_CLASS_VERSION(vantrell::states::FilmProfile, 3)
CEREAL_CLASS_VERSION(vantrell::states::FilmCompression, 1)
CEREAL_CLASS_VERSION(vantrell::states::Expand, 2)
CEREAL_CLASS_VERSION(vantrell::states::Cut, 1)
