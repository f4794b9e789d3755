/*
 * Animates one frame's State with film breath, gate weave and damage values. update first
 * configures the curves, which also creates them the first time, and only then draws from them; an
 * earlier draw would dereference a null curve. One lock spans the call so that two renders cannot
 * mix their settings and draws. Some results are added to values already in the State, so a second
 * run on the same State would add them again.
 */
#include "processor/time_curve_set.h"

#include <algorithm>
#include <cmath>

namespace vantrell {
namespace {

// This range is wider than the clamp to 0.01..1 in update: at a damage factor of 1, about 28% of
// evenly drawn knots end at the floor and 17% at the full amount.
constexpr float kDamageLower = -0.5f;
constexpr float kDamageUpper = 1.3f;

float map(const RangedValue& value) { return RangedValue::map(value, false); }

}  // namespace

TimeCurveSet::TimeCurveSet() = default;

// The range is symmetric and the start is 0, so a curve swings around no effect and get_upper
// returns its amplitude.
void TimeCurveSet::configure(Slot slot, float range, int period, int length) {
  auto& curve = curves_[slot];
  if (curve) {
    curve->update(-range, range, period, length);
  } else {
    curve = std::make_unique<RandomTimeCurve>(-range, range, 0.0f, period, length, false);
  }
}

// The first call fixes the number of curves. At least one is made, so that the modulo in update
// has a non-zero divisor.
void TimeCurveSet::update_damage_curves(const states::FilmDamage& damage) {
  if (damage_curves_.empty()) {
    const std::size_t count = std::max<std::size_t>(damage.damage_types.size(), 1);
    for (std::size_t i = 0; i < count; ++i) {
      damage_curves_.push_back(std::make_unique<RandomTimeCurve>(
          kDamageLower, kDamageUpper, 1.0f, damage.period, damage.length, damage.period_jitter));
    }
    return;
  }
  for (auto& curve : damage_curves_) {
    curve->update(kDamageLower, kDamageUpper, damage.period, damage.length, damage.period_jitter);
  }
}

void TimeCurveSet::update(State& s) {
  std::lock_guard lock(mutex_);
  auto& breath = s.film_breath;
  auto& weave = s.gate_weave;
  auto& print = s.print_options;
  auto& damage = s.film_damage;

  configure(kExposure, map(breath.exposure.impact), breath.period, breath.length);
  configure(kContrast, map(breath.contrast.impact), breath.period, breath.length);
  for (Slot slot : {kYellow, kMagenta, kCyan}) {
    configure(slot, map(breath.color.impact), breath.period, breath.length);
  }
  configure(kWeaveX, map(weave.translate_curve_x.impact), weave.period, weave.length);
  configure(kWeaveY, map(weave.translate_curve_y.impact), weave.period, weave.length);
  configure(kWeaveAngle, map(weave.rotate.impact), weave.period, weave.length);
  update_damage_curves(damage);

  const float breath_factor = breath.enabled ? map(breath.impact) : 0.0f;
  const float weave_factor = weave.enabled ? map(weave.impact) * map(s.output.opacity) : 0.0f;
  const float damage_factor = damage.enabled ? map(s.output.opacity) : 0.0f;

  // Enabled print settings are shifted, not replaced. With print on and breath off the factor is 0
  // but the curves still advance; with both off nothing is drawn.
  if (print.enabled) {
    print.exposure += next(kExposure) * breath_factor;
    print.tonal_contrast.value += next(kContrast) * breath_factor;
  } else if (breath.enabled) {
    print.exposure = next(kExposure) * breath_factor;
    print.tonal_contrast.value = next(kContrast) * breath_factor;
  } else {
    print.exposure = defaults_.print_options.exposure;
    print.tonal_contrast = defaults_.print_options.tonal_contrast;
  }

  auto& head = print.color_head;
  if (head.enabled) {
    head.yellow.value += next(kYellow) * breath_factor;
    head.magenta.value += next(kMagenta) * breath_factor;
    head.cyan.value += next(kCyan) * breath_factor;
  } else if (breath.enabled) {
    head.yellow.value = next(kYellow) * breath_factor;
    head.magenta.value = next(kMagenta) * breath_factor;
    head.cyan.value = next(kCyan) * breath_factor;
  } else {
    head = defaults_.print_options.color_head;
  }

  weave.translate_x = next(kWeaveX) * weave_factor;
  weave.translate_y = next(kWeaveY) * weave_factor;
  weave.angle = next(kWeaveAngle) * weave_factor;
  if (weave.auto_zoom && weave.enabled) {
    // The zoom follows the configured amplitudes, not this frame's draws, so it does not pulse
    // with the weave. Amplitudes 0.01 and 0.0025 without rotation give d = 0.1 and, at factor 1, a
    // scale of 1 / 1.1 = 0.909.
    const float d = std::sqrt(std::max(std::fabs(curves_[kWeaveX]->get_upper()),
                                       std::fabs(curves_[kWeaveY]->get_upper())));
    const float r = std::fabs(std::tan(std::fabs(curves_[kWeaveAngle]->get_upper())));
    weave.scale = 1.0f / (1.0f + weave_factor * std::max(d, r));
  } else {
    weave.scale = 1.0f;
  }
  if (!weave.enabled) {
    weave.translate_x = weave.translate_y = weave.angle = 0.0f;
  }

  if (damage.enabled && !damage.freeze) {
    const std::vector<states::PatchState> types = damage.get_damage_types();
    const std::size_t n = damage_curves_.size();
    std::size_t i = 0;
    for (states::PatchState entry : types) {
      float v = 1.0f;
      // Types beyond the number of curves start again at the first: 5 types on 3 curves use 0, 1,
      // 2, 0, 1, so curves 0 and 1 advance twice in that frame.
      if (damage.amount_jitter && damage.period >= 2) v = damage_curves_[i % n]->next_value() * damage_factor;
      if (damage.amount_jitter) v = std::clamp(v, 0.01f, 1.0f);
      entry.amount_factor = v;
      damage.set_damage_type(entry);
      i = i + 1 >= n ? 0 : i + 1;
    }
  }
}

}  // namespace vantrell
