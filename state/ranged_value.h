#pragma once

#include "state/serial.h"

namespace vantrell {

// A numeric setting: its control value and range, and the range the kernels receive.
// Written as {"value", "min", "max"}; the out range stays with the record.
struct RangedValue {
  float value = 0.0f;
  float in_min = 0.0f;
  float in_max = 1.0f;
  float out_min = 0.0f;
  float out_max = 1.0f;

  // The value mapped from [in_min, in_max] onto [out_min, out_max]; with `reverse` the control
  // runs the other way. A falling control range (in_min > in_max) maps in reverse by itself.
  static float map(const RangedValue& range, bool reverse = false);

  // Loading takes value and bounds; the out range keeps what the record held.
  template <class Archive>
  void serialize(Archive& ar) {
    ar(cereal::make_nvp("value", value), cereal::make_nvp("min", in_min),
       cereal::make_nvp("max", in_max));
  }

  friend bool operator==(const RangedValue&, const RangedValue&) = default;
};

}  // namespace vantrell
