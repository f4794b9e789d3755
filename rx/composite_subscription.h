#pragma once

#include <functional>
#include <memory>

namespace rxcpp {

// The lifetime of a subscription: a shared handle that ends once, from any thread, and then
// runs every clean-up added to it. A clean-up added after the end runs at once.
class composite_subscription {
 public:
  composite_subscription();

  bool is_subscribed() const;
  void unsubscribe() const;
  void add(std::function<void()> clean_up) const;
  // The other subscription ends with this one.
  void add(const composite_subscription& other) const;

  friend bool operator==(const composite_subscription& a, const composite_subscription& b) {
    return a.state_ == b.state_;
  }

 private:
  struct state;
  std::shared_ptr<state> state_;
};

}  // namespace rxcpp
