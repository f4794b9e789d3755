/*
 * Keeps scheduled actions in a binary heap with the next one due at the front: push numbers each
 * item, pop takes the front one out, and run checks the item's lifetime before acting.
 */
#include "rx/timed_queue.h"

#include "rx/subscriber.h"

#include <algorithm>
#include <utility>

namespace rxcpp::schedulers::detail {
namespace {

// The heap's front is the item due first, ties by order.
bool later(const queued_item& a, const queued_item& b) {
  if (a.when != b.when) return a.when > b.when;
  return a.order > b.order;
}

}  // namespace

void queued_item::run() const {
  if (!lifetime.is_subscribed()) return;
  try {
    action();
  } catch (...) {
    rxcpp::detail::report_unhandled(std::current_exception());
  }
}

bool timed_queue::push(time_point when, composite_subscription lifetime,
                       std::function<void()> action) {
  heap_.push_back({when, next_order_++, std::move(lifetime), std::move(action)});
  std::push_heap(heap_.begin(), heap_.end(), later);
  // The counter has already advanced: the first push gets order 0, the counter becomes 1, and the
  // front's order 0 equals 1 - 1.
  return heap_.front().order == next_order_ - 1;
}

queued_item timed_queue::pop() {
  // Moves the front item to the back, where it can be taken out; the heap must not be empty.
  std::pop_heap(heap_.begin(), heap_.end(), later);
  queued_item item = std::move(heap_.back());
  heap_.pop_back();
  return item;
}

std::vector<queued_item> timed_queue::take_all() {
  std::vector<queued_item> items;
  // The items come out in heap layout, not in due order.
  items.swap(heap_);
  return items;
}

}  // namespace rxcpp::schedulers::detail
