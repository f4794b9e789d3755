#pragma once

#include "rx/scheduler.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rxcpp::schedulers::detail {

struct queued_item {
  time_point when;
  std::uint64_t order = 0;
  composite_subscription lifetime;
  std::function<void()> action;

  // Runs the action unless its lifetime has ended; an exception stops at the item.
  void run() const;
};

// Items ordered by due time, ties in the order they were pushed. Not locked: its owner locks.
class timed_queue {
 public:
  // True when the new item is now the earliest one.
  bool push(time_point when, composite_subscription lifetime, std::function<void()> action);
  bool empty() const { return heap_.empty(); }
  const queued_item& top() const { return heap_.front(); }
  queued_item pop();
  // Hands the items over, for their owner to release outside its lock.
  std::vector<queued_item> take_all();

 private:
  std::vector<queued_item> heap_;
  std::uint64_t next_order_ = 0;
};

}  // namespace rxcpp::schedulers::detail
