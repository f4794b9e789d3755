/*
 * Declares the settings that vary the picture from frame to frame: flicker, and movement in the
 * gate. Both records hold several TimeCurve impacts plus an overall impact, and one serialize
 * template per type saves and loads them. Their include flags are not part of the document, so
 * loading leaves them as they were.
 */
#pragma once

#include <cstdint>

#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// The impact of one random time curve.
struct TimeCurve {
  // The bare default is 0 in a range of 0 to 1; the records below supply their own ranges of 0 to
  // 100.
  RangedValue impact;

  template <class Archive>
  void serialize(Archive& ar, std::uint32_t) {
    // Each curve is written as an object holding an "impact" object, so a curve's value lies two
    // levels down.
    ar(cereal::make_nvp("impact", impact));
  }
  friend bool operator==(const TimeCurve&, const TimeCurve&) = default;
};

// Frame-to-frame flicker of exposure, contrast and colour.
struct FilmBreath {
  bool include = false;
  bool enabled = false;
  std::int32_t period = 3;
  std::int32_t length = 24;
  // The outer braces build the TimeCurve, the inner ones its RangedValue. The same control of 10
  // maps to 0.02 here, 0.4 for contrast and 0.5 for color.
  TimeCurve exposure{{10.0f, 0.0f, 100.0f, 0.0f, 0.2f}};
  TimeCurve contrast{{10.0f, 0.0f, 100.0f, 0.0f, 4.0f}};
  TimeCurve color{{10.0f, 0.0f, 100.0f, 0.0f, 5.0f}};
  RangedValue impact{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  template <class Archive>
  void serialize(Archive& ar, std::uint32_t) {
    using cereal::make_nvp;
    ar(make_nvp("enabled", enabled), make_nvp("period", period), make_nvp("length", length),
       make_nvp("exposure", exposure), make_nvp("contrast", contrast), make_nvp("color", color),
       make_nvp("impact", impact));
  }
  friend bool operator==(const FilmBreath&, const FilmBreath&) = default;
};

// Frame-to-frame shift and rotation of the picture in the gate. scale, translate_x,
// translate_y and angle are the current frame's transform, set by the processing chain.
struct GateWeave {
  bool include = false;
  bool enabled = false;
  bool auto_zoom = true;
  std::int32_t period = 3;
  std::int32_t length = 24;
  // These four defaults leave the picture unchanged: scale 1, no shift and no rotation.
  float scale = 1.0f;
  float translate_x = 0.0f;
  float translate_y = 0.0f;
  float angle = 0.0f;
  // The out range is very small: 10 maps to 0.00025 for either shift, and the 5 of rotate maps to
  // 0.0005.
  TimeCurve translate_curve_x{{10.0f, 0.0f, 100.0f, 0.0f, 0.0025f}};
  TimeCurve translate_curve_y{{10.0f, 0.0f, 100.0f, 0.0f, 0.0025f}};
  TimeCurve rotate{{5.0f, 0.0f, 100.0f, 0.0f, 0.01f}};
  RangedValue impact{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  template <class Archive>
  void serialize(Archive& ar, std::uint32_t) {
    using cereal::make_nvp;
    // The current frame's transform is written and loaded along with the settings, so a saved
    // document captures whatever frame was last set.
    ar(make_nvp("enabled", enabled), make_nvp("auto_zoom", auto_zoom), make_nvp("period", period),
       make_nvp("length", length), make_nvp("scale", scale), make_nvp("translate_x", translate_x),
       make_nvp("translate_y", translate_y), make_nvp("angle", angle),
       make_nvp("translate_curve_x", translate_curve_x),
       make_nvp("translate_curve_y", translate_curve_y), make_nvp("rotate", rotate),
       make_nvp("impact", impact));
  }
  // The frame transform takes part as well, so two records with the same settings but different
  // current frames compare unequal.
  friend bool operator==(const GateWeave&, const GateWeave&) = default;
};

}  // namespace vantrell::states

// serialize takes a version in these types, so each has a number here, though none of them tests
// it.
CEREAL_CLASS_VERSION(vantrell::states::TimeCurve, 0)
CEREAL_CLASS_VERSION(vantrell::states::FilmBreath, 2)
CEREAL_CLASS_VERSION(vantrell::states::GateWeave, 2)
