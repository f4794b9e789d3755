/*
 * Declares the look settings with their defaults, control ranges and JSON keys. Small unversioned
 * value types nest inside four records that carry a class version. Halation and Bloom use one
 * serialize template for both directions; Grain has separate functions because loading keeps some
 * of its own ranges, and Vignette declares a save alone. The include flags stay out of the
 * document but do take part in the equality operators where a record has one.
 */
#pragma once

#include <array>
#include <cstdint>

#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

using cereal::make_nvp;

// A value with its range, unversioned.
struct BoundedValue {
  float value = 0.0f;
  float min = 0.0f;
  float max = 0.0f;

  // cereal calls this one template for saving and for loading, so the two directions cannot drift
  // apart. Without a version parameter the type needs no class version, and any new key would be
  // demanded from old documents too.
  template <class Archive>
  void serialize(Archive& ar) {
    ar(make_nvp("value", value), make_nvp("min", min), make_nvp("max", max));
  }
  friend bool operator==(const BoundedValue&, const BoundedValue&) = default;
};

// Shared by Halation, Bloom and Vignette, so a key changed here changes the document form of all
// three.
struct MaskView {
  bool mode = false;
  float level = 1.0f;

  template <class Archive>
  void serialize(Archive& ar) {
    ar(make_nvp("mode", mode), make_nvp("level", level));
  }
  friend bool operator==(const MaskView&, const MaskView&) = default;
};

struct CanvasSize {
  float width = 0.0f;
  float height = 0.0f;

  template <class Archive>
  void serialize(Archive& ar) {
    ar(make_nvp("width", width), make_nvp("height", height));
  }
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// Save and load are a pair: a key added to one must be added to the other under the same version
// test. Loading replaces the whole record, so include returns to true whatever it was before.
struct Grain {
  bool include = true;
  bool enabled = true;
  CanvasSize canvas_size{5200.0f, 3100.0f};
  // The control range 1 to 48 maps onto 1 to 2.5, so the default sits at the lower end and yields
  // 1.
  RangedValue scale{1.0f, 1.0f, 48.0f, 1.0f, 2.5f};
  // Unlike scale, these five take their min and max from the document as well as their value.
  BoundedValue amount{20.0f, 0.0f, 100.0f};
  BoundedValue shadows{50.0f, 0.0f, 100.0f};
  BoundedValue midtones{75.0f, 0.0f, 100.0f};
  BoundedValue highlights{50.0f, 0.0f, 100.0f};
  BoundedValue color{50.0f, 0.0f, 100.0f};
  // Its control runs downwards: min 100, max 0.
  RangedValue resolution_factor{75.0f, 100.0f, 0.0f, 0.1f, 16.0f};
  float cluster_size = 1.6f;
  float rotation = 1.0f;
  bool is_colored = true;
  bool is_clustered = true;
  std::int32_t resolution_type = 0;
  // 0 film grain, 1 scan grain.
  std::int32_t type = 0;

  void save(OutputArchive& ar, std::uint32_t version) const;
  // Starts from the defaults; of "scale" and "resolution_factor" only the value is taken.
  void load(InputArchive& ar, std::uint32_t version);

  // Compares include and the ranges too, with exact float equality, so records with equal values
  // but different bounds are unequal.
  friend bool operator==(const Grain&, const Grain&) = default;
};

struct Halation {
  struct Exposure {
    // With the defaults, threshold 80 maps to 0.8, low 0 to 0, and high 80 to 0.05 + 0.95 * 0.8 =
    // 0.81.
    RangedValue threshold{80.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue low{0.0f, 0.0f, 100.0f, 0.0f, 0.95f};
    RangedValue high{80.0f, 0.0f, 100.0f, 0.05f, 1.0f};

    template <class Archive>
    void serialize(Archive& ar) {
      ar(make_nvp("threshold", threshold), make_nvp("low", low), make_nvp("high", high));
    }
    friend bool operator==(const Exposure&, const Exposure&) = default;
  };

  bool include = true;
  bool enabled = false;
  float basic_size = 1080.0f;
  MaskView mask_view;
  Exposure exposure;
  // The out range goes past 1 here: the default 15 maps to 2.4.
  RangedValue local_diffusion{15.0f, 0.0f, 100.0f, 0.0f, 16.0f};
  RangedValue hue{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  // The out range starts below zero: the default 40 maps to -0.5 + 2.5 * 0.4 = 0.5, and a control
  // of 20 maps to 0.
  RangedValue power{40.0f, 0.0f, 100.0f, -0.5f, 2.0f};
  RangedValue smoothness{0.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue blue_compensation{0.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue global_diffusion{15.0f, 0.0f, 100.0f, 0.0f, 1.5f};
  RangedValue opacity{80.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  // "smoothness" comes last, from version 2.
  template <class Archive>
  void serialize(Archive& ar, std::uint32_t version) {
    ar(make_nvp("enabled", enabled), make_nvp("basic_size", basic_size),
       make_nvp("mask_view", mask_view), make_nvp("exposure", exposure),
       make_nvp("local_diffusion", local_diffusion), make_nvp("hue", hue), make_nvp("power", power),
       make_nvp("blue_compensation", blue_compensation),
       make_nvp("global_diffusion", global_diffusion), make_nvp("opacity", opacity));
    // Loading does not reset the record first, so a version 1 document leaves smoothness at
    // whatever the record held, which is 0 only in a fresh one.
    if (version >= 2) ar(make_nvp("smoothness", smoothness));
  }
  friend bool operator==(const Halation&, const Halation&) = default;
};

struct Bloom {
  struct EdgesMask {
    float edge_radius = 5.0f;
    float edge_width = 4.0f;
    float edge_strength = 2.0f;
    RangedValue details_radius{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    template <class Archive>
    void serialize(Archive& ar) {
      ar(make_nvp("edge_radius", edge_radius), make_nvp("edge_width", edge_width),
         make_nvp("edge_strength", edge_strength), make_nvp("details_radius", details_radius));
    }
    friend bool operator==(const EdgesMask&, const EdgesMask&) = default;
  };

  // Plain floats with no out range, so there is nothing to map. The first key is "upper_value",
  // which is why BoundedValue, with its "value" key, cannot stand in without changing the
  // document.
  struct Thresholds {
    float upper_value = 80.0f;
    float min = 0.0f;
    float max = 100.0f;

    template <class Archive>
    void serialize(Archive& ar) {
      ar(make_nvp("upper_value", upper_value), make_nvp("min", min), make_nvp("max", max));
    }
    friend bool operator==(const Thresholds&, const Thresholds&) = default;
  };

  // A single float, yet still written as a nested object with its own "edge_radius" key, separate
  // from the one in EdgesMask.
  struct InverseMask {
    float edge_radius = 32.0f;

    template <class Archive>
    void serialize(Archive& ar) {
      ar(make_nvp("edge_radius", edge_radius));
    }
    friend bool operator==(const InverseMask&, const InverseMask&) = default;
  };

  struct Emitter {
    Thresholds thresholds;
    RangedValue diffusion_amount{70.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    // The out range ends at 1.1, so the default 50 maps to 0.55 and not to 0.5.
    RangedValue brightness_amplify{50.0f, 0.0f, 100.0f, 0.0f, 1.1f};
    InverseMask inverse_mask;

    // The mapped diffusion amount times 12.
    float diffusion_radius() const;

    template <class Archive>
    void serialize(Archive& ar) {
      ar(make_nvp("thresholds", thresholds), make_nvp("diffusion_amount", diffusion_amount),
         make_nvp("brightness_amplify", brightness_amplify), make_nvp("inverse_mask", inverse_mask));
    }
    friend bool operator==(const Emitter&, const Emitter&) = default;
  };

  bool include = true;
  bool enabled = false;
  float basic_size = 1080.0f;
  MaskView mask_view;
  RangedValue lights_mask_level{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  EdgesMask edges_mask;
  // The record and this member share a name, so the diffusion amount sits under "bloom", then
  // "diffusion_amount", inside the record's own object.
  Emitter bloom;
  RangedValue falloff{30.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue saturation{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  RangedValue impact{60.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  // The emitter's mapped diffusion amount times 36.
  float blur_radius() const;

  // "mask_view" precedes "basic_size".
  template <class Archive>
  void serialize(Archive& ar, std::uint32_t) {
    // The version is ignored: the same nine keys are written and expected for any version. A key
    // added later needs a version test, or loading older documents would throw.
    ar(make_nvp("enabled", enabled), make_nvp("mask_view", mask_view),
       make_nvp("basic_size", basic_size), make_nvp("lights_mask_level", lights_mask_level),
       make_nvp("edges_mask", edges_mask), make_nvp("bloom", bloom), make_nvp("falloff", falloff),
       make_nvp("saturation", saturation), make_nvp("impact", impact));
  }
  friend bool operator==(const Bloom&, const Bloom&) = default;
};

struct Vignette {
  struct ScreenPosition {
    // Centre in -1..1 across the frame (x, y).
    std::array<float, 2> coord{0.0f, 0.0f};
    bool in_progress = false;

    void save(OutputArchive& ar) const;
  };

  bool include = true;
  bool enabled = false;
  MaskView mask_view;
  // Start [0] and end [1] of the fall-off.
  std::array<RangedValue, 2> gradient{RangedValue{50.0f, 0.0f, 100.0f, 0.0f, 1.0f},
                                      RangedValue{100.0f, 0.0f, 100.0f, 0.0f, 1.0f}};
  // The default lies a little below the middle: (-0.25 + 2) / 4 maps to 0.4375.
  RangedValue exposure{-0.25f, -2.0f, 2.0f, 0.0f, 1.0f};
  ScreenPosition position;
  // The control is centred on zero but the out range is not: 0 maps to 0.5, -100 to 0 and 100 to
  // 1.
  RangedValue ratio{0.0f, -100.0f, 100.0f, 0.0f, 1.0f};
  RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

  void save(OutputArchive& ar, std::uint32_t version) const;
};

}  // namespace vantrell::states

// These specialise a cereal template, so they stand at global scope after the types and ahead of
// the first use in an archive. Saving passes the number given here; Grain's 5 therefore meets both
// of its version tests.
CEREAL_CLASS_VERSION(vantrell::states::Grain, 5)
CEREAL_CLASS_VERSION(vantrell::states::Halation, 3)
CEREAL_CLASS_VERSION(vantrell::states::Bloom, 2)
CEREAL_CLASS_VERSION(vantrell::states::Vignette, 2)
