#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "processor/time_curve.h"
#include "state/state.h"

namespace vantrell {

// The random time curves of one effect instance: eight curves for film breath and gate
// weave and one per damage type, kept from render to render. `update` reconfigures them from
// the frame's State, draws this frame's values and writes them into that State.
class TimeCurveSet {
 public:
  TimeCurveSet();
  TimeCurveSet(const TimeCurveSet&) = delete;
  TimeCurveSet& operator=(const TimeCurveSet&) = delete;

  void update(State& state);

 private:
  // Slots: print exposure, print contrast, yellow, magenta, cyan, weave x, weave y, weave angle.
  enum Slot { kExposure, kContrast, kYellow, kMagenta, kCyan, kWeaveX, kWeaveY, kWeaveAngle };

  float next(Slot slot) { return curves_[slot]->next_value(); }
  void configure(Slot slot, float range, int period, int length);
  void update_damage_curves(const states::FilmDamage& damage);

  std::array<std::unique_ptr<RandomTimeCurve>, 8> curves_;
  std::vector<std::unique_ptr<RandomTimeCurve>> damage_curves_;
  const State defaults_;
  std::mutex mutex_;
};

}  // namespace vantrell
