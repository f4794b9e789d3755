/*
 * Copies of a handle share one state, whose ended flag flips under the mutex that guards the
 * clean-up list, so a clean-up is either stored in time for unsubscribe or run by add itself.
 */
#include "rx/composite_subscription.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace rxcpp {

struct composite_subscription::state {
  std::atomic<bool> subscribed{true};
  std::mutex mutex;
  std::vector<std::function<void()>> clean_ups;
};

composite_subscription::composite_subscription() : state_(std::make_shared<state>()) {}

bool composite_subscription::is_subscribed() const {
  return state_->subscribed.load(std::memory_order_acquire);
}

void composite_subscription::unsubscribe() const {
  std::vector<std::function<void()>> clean_ups;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->subscribed.exchange(false, std::memory_order_acq_rel)) return;
    clean_ups.swap(state_->clean_ups);
  }
  // Run without the mutex, as a clean-up may call back into this subscription.
  for (auto& clean_up : clean_ups) clean_up();
}

void composite_subscription::add(std::function<void()> clean_up) const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->subscribed.load(std::memory_order_relaxed)) {
      state_->clean_ups.push_back(std::move(clean_up));
      return;
    }
  }
  clean_up();
}

void composite_subscription::add(const composite_subscription& other) const {
  // A subscription added to itself would hold its own state through the stored lambda.
  if (other == *this) return;
  add([other] { other.unsubscribe(); });
}

}  // namespace rxcpp
