#pragma once

#include "state/state.h"

// States of the colour head tests: filters and toning at slider values.
namespace vantrell::testing {

inline State color_head_filtered(float yellow, float magenta, float cyan) {
  State state;
  auto& head = state.print_options.color_head;
  head.yellow.value = yellow;
  head.magenta.value = magenta;
  head.cyan.value = cyan;
  return state;
}

// `state` with toning on at the three tones.
inline State color_head_toned(State state, float shadows = 60.0f, float midtones = -40.0f, float highlights = 80.0f) {
  auto& toning = state.print_options.toning;
  toning.enabled = true;
  toning.shadows.value = shadows;
  toning.midtones.value = midtones;
  toning.highlights.value = highlights;
  return state;
}

}  // namespace vantrell::testing
