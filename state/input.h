/*
 * Defines the input settings and their starting values as plain aggregates gathered in Input. The
 * save methods turn them into the document, each receiving the version registered for its record
 * at the end.
 */
#pragma once

#include "state/clut_file.h"
#include "state/ranged_value.h"
#include "state/serial.h"
#include "state/stream_space.h"

namespace vantrell::states {

struct Camera {
  // Nothing here clamps compensation to the range from min to max.
  struct Exposure {
    bool enabled = true;
    float compensation = 0.0f;
    float min = -3.0f;
    float max = 3.0f;
    float delim = 4.0f;

    void save(OutputArchive& ar, std::uint32_t version) const;
  };

  // Not written by save, so the document does not show whether the camera was included.
  bool include = true;
  bool enabled = true;
  CLutFile profile;
  Exposure exposure;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

// Chromatic-aberration reduction.
struct CAReduction {
  bool include = true;
  bool enabled = false;
  float basic_size = 720.0f;
  RangedValue amount{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue details{50.0f, 0.0f, 100.0f, 0.0f, 6.0f};

  void save(OutputArchive& ar, std::uint32_t version) const;
};

struct WhiteBalance {
  RangedValue temperature{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};
  RangedValue tint{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};

  void save(OutputArchive& ar, std::uint32_t version) const;
};

struct Developer {
  bool include = true;
  bool enabled = false;
  RangedValue contrast{0.0f, -100.0f, 100.0f, -1.0f, 1.0f};
  RangedValue midtone_point{0.0f, -50.0f, 50.0f, -0.5f, 0.5f};
  RangedValue color_contrast{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue color_boost{0.0f, -100.0f, 100.0f, -1.0f, 1.0f};

  // Versions below 2 begin with "include".
  void save(OutputArchive& ar, std::uint32_t version) const;
};

struct Input {
  bool include = true;
  // Independent of the camera's own flag: a default Input is off while the camera inside it is on.
  bool enabled = false;
  bool precision_half = true;
  bool space_active = true;
  // Input::save writes this field by field, so a member added to StreamSpace reaches the document
  // only when it is listed there too.
  StreamSpace space;
  // The input stage's default space; never written.
  StreamSpace default_space;
  Camera camera;
  WhiteBalance wb;
  CAReduction ca_reduction;
  Developer developer;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

}  // namespace vantrell::states

// Each record has its own number, so raising one leaves the layouts of the others alone. Input's 8
// meets all the version tests in its save. Exposure's 0 is also what cereal assumes for a type
// with a versioned save and no registration.
CEREAL_CLASS_VERSION(vantrell::states::Input, 8)
CEREAL_CLASS_VERSION(vantrell::states::Camera, 2)
CEREAL_CLASS_VERSION(vantrell::states::Camera::Exposure, 0)
CEREAL_CLASS_VERSION(vantrell::states::CAReduction, 1)
CEREAL_CLASS_VERSION(vantrell::states::WhiteBalance, 1)
CEREAL_CLASS_VERSION(vantrell::states::Developer, 2)
