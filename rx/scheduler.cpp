/*
 * Supplies the steady clock as one shared, stateless object, created on the first call and
 * returned by later ones.
 */
#include "rx/scheduler.h"

namespace rxcpp::schedulers {
namespace {

class steady_clock_impl final : public clock_source {
 public:
  time_point now() const override { return clock_type::now(); }
};

}  // namespace

std::shared_ptr<const clock_source> steady_clock_source() {
  static const auto clock = std::make_shared<const steady_clock_impl>();
  return clock;
}

}  // namespace rxcpp::schedulers
