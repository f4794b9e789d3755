/*
 * Produces a random signal one call at a time. next_value refills the block of knots when it is
 * used up or has been cleared, then interpolates from the knot at position_ towards one a step
 * further on. update stores the settings and clears the values if something changed, which makes
 * the next call start over. Each curve has its own lock, but the knots come from one shared
 * engine, so the order of calls across curves decides which numbers each one gets.
 */
#include "processor/time_curve.h"

#include <algorithm>

#include "common/random.h"

namespace vantrell {
namespace {

random::Engine& curve_engine() { return random::engine(random::Stream::TimeCurves); }

// Every period and length is at least 1 so that a block always has knots to read.
std::int32_t at_least_one(int value) { return std::max(value, 1); }

}  // namespace

RandomTimeCurveImpl::RandomTimeCurveImpl(float min, float max, float start, int period,
                                         int length, bool every_frame)
    : lower_(min),
      upper_(max),
      start_(start),
      period_(at_least_one(period)),
      length_(at_least_one(length)),
      every_frame_(every_frame) {}

float RandomTimeCurveImpl::get_lower() const {
  std::lock_guard lock(mutex_);
  return lower_;
}

float RandomTimeCurveImpl::get_upper() const {
  std::lock_guard lock(mutex_);
  return upper_;
}

// Repeating the current settings must leave values_ alone: TimeCurveSet calls this for every
// frame, and a cleared block would go back to start_ each time.
void RandomTimeCurveImpl::update(float min, float max, int period, int length, bool every_frame) {
  std::lock_guard lock(mutex_);
  // A NaN on either side compares unequal, so it counts as a change.
  const bool range_changed = !(min == lower_) || !(max == upper_) || every_frame != every_frame_;
  if (range_changed) {
    lower_ = min;
    upper_ = max;
  }
  every_frame_ = every_frame;
  const std::int32_t new_period = at_least_one(period);
  const bool period_changed = new_period != period_;
  period_ = new_period;
  const std::int32_t new_length = at_least_one(length);
  if (new_length != length_) {
    length_ = new_length;
    values_.clear();
  } else if (period_changed || range_changed) {
    values_.clear();
  }
}

void RandomTimeCurveImpl::refill() {
  // The extra period_ makes room for the knot that closes the last segment. Without every_frame_,
  // period 4 and length 2 give 12 entries with knots at 0, 4 and 8, and the block's 8 calls read
  // no index above 8.
  const std::int32_t total = length_ * period_ + period_;
  values_.assign(static_cast<std::size_t>(total), 0.0f);
  for (std::int32_t k = 0; k < total; k += every_frame_ ? 1 : period_) {
    values_[k] = (k == 0 || k == total - 1) ? start_ : curve_engine().uniform(lower_, upper_);
  }
  count_ = 0;
  position_ = 0;
}

float RandomTimeCurveImpl::next_value() {
  std::lock_guard lock(mutex_);
  const std::int32_t block = length_ * period_;
  if (count_ >= block || count_ == 0 || values_.empty()) refill();
  float e = 1.0f, f = 1.0f;
  if (every_frame_) {
    e = curve_engine().uniform01();
    f = curve_engine().uniform01();
  }
  const auto step = static_cast<std::int32_t>(static_cast<float>(period_) * e);
  if (count_ != 0 && count_ % period_ == 0) position_ += step;
  const float a = values_[position_];
  const float b = values_[position_ + step];
  // A step of 0, such as period 4 with e = 0.2, makes a and b the same entry, so t no longer
  // matters and only the division by zero has to be avoided.
  const float t = step != 0 ? static_cast<float>(count_ - position_) / static_cast<float>(step)
                            : static_cast<float>(count_ - position_) / static_cast<float>(period_);
  f *= t;
  ++count_;
  return a + (b - a) * f;
}

RandomTimeCurve::RandomTimeCurve(float min, float max, float start, int period, int length,
                                 bool every_frame)
    : impl_(std::make_shared<RandomTimeCurveImpl>(min, max, start, period, length, every_frame)) {}

}  // namespace vantrell
