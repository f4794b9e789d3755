#pragma once

#include "rx/scheduler.h"

#include <functional>
#include <memory>

namespace rxcpp::schedulers {

// A queue of work that its owner drains by calling dispatch() on the thread that created it;
// items may be scheduled from any thread. The earlier-wake-up hook is told, on the scheduling
// thread, the due time of each new item that has become the earliest one (also when the queue
// was empty), so the owner can wake up no later than that. Destroying the loop drops the
// queued items unrun.
class run_loop {
 public:
  struct item_view {
    time_point when;
  };

  explicit run_loop(std::shared_ptr<const clock_source> clock = steady_clock_source());
  ~run_loop();
  run_loop(const run_loop&) = delete;
  run_loop& operator=(const run_loop&) = delete;

  time_point now() const;
  bool empty() const;
  // The earliest item; the queue must not be empty.
  item_view peek() const;
  // Takes the earliest item off the queue and runs it, when it is due (due time not after
  // now()); otherwise does nothing. The item is off the queue while it runs, so an item that
  // dispatches again (a nested event loop) lets the later items run and never runs twice.
  void dispatch() const;
  scheduler get_scheduler() const;
  void set_notify_earlier_wakeup(std::function<void(time_point)> notify) const;

 private:
  class impl;
  std::shared_ptr<impl> impl_;
};

}  // namespace rxcpp::schedulers

namespace rxcpp {

// The coordination whose every subscription's worker is the given run loop.
observe_on_one_worker observe_on_run_loop(const schedulers::run_loop& loop);

}  // namespace rxcpp
