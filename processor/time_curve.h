/*
 * Offers a random curve as an interface, a locked implementation and a handle that forwards to it.
 * The shorter update overloads end in the five-argument one, where the settings are applied.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vantrell {

// One value per call along a piecewise-linear path through random knots, regenerated in
// blocks of `length` knots `period` frames apart.
class RandomTimeCurveProtocol {
 public:
  virtual ~RandomTimeCurveProtocol() = default;
  virtual float get_lower() const = 0;
  virtual float get_upper() const = 0;
  // Period 1 puts a knot on every call, so the values are separate draws without interpolation,
  // apart from start_ opening each block of 24.
  void update(float min, float max) { update(min, max, 1, 24); }
  virtual void update(float min, float max, int period, int length) {
    update(min, max, period, length, false);
  }
  virtual void update(float min, float max, int period, int length, bool every_frame) = 0;
  virtual float next_value() = 0;
};

// Draws from the process-wide time-curve engine (common/random.h); periods and lengths
// below 1 are used as 1.
class RandomTimeCurveImpl final : public RandomTimeCurveProtocol {
 public:
  RandomTimeCurveImpl(float min, float max, float start, int period, int length, bool every_frame);

  float get_lower() const override;
  float get_upper() const override;
  using RandomTimeCurveProtocol::update;
  void update(float min, float max, int period, int length, bool every_frame) override;
  float next_value() override;

 private:
  // The caller must hold mutex_; it is not recursive, so this method must not lock it again.
  void refill();

  float lower_, upper_;
  float start_;
  std::int32_t period_;
  std::int32_t length_;
  // Calls made since the last refill; position_ is the index in values_ where the current segment
  // starts.
  std::int32_t count_ = 0;
  std::int32_t position_ = 0;
  // Empty means that the next call to next_value refills it.
  std::vector<float> values_;
  bool every_frame_;
  mutable std::mutex mutex_;
};

// Copies share one implementation through impl_, so a draw or an update made on one copy affects
// the others.
class RandomTimeCurve final : public RandomTimeCurveProtocol {
 public:
  RandomTimeCurve(float min, float max, float start, int period, int length, bool every_frame);

  float get_lower() const override { return impl_->get_lower(); }
  float get_upper() const override { return impl_->get_upper(); }
  using RandomTimeCurveProtocol::update;
  void update(float min, float max, int period, int length) override {
    impl_->update(min, max, period, length);
  }
  void update(float min, float max, int period, int length, bool every_frame) override {
    impl_->update(min, max, period, length, every_frame);
  }
  float next_value() override { return impl_->next_value(); }

 private:
  std::shared_ptr<RandomTimeCurveImpl> impl_;
};

}  // namespace vantrell
