#pragma once

#include "rx/scheduler.h"

#include <cstddef>
#include <memory>

namespace rxcpp::schedulers {

// A scheduler over a fixed set of threads. Each worker it creates is one of the threads, for
// the worker's whole life; the threads are handed out in turn. Destroying the loop stops the
// threads once their current item has returned (so never from one of its own items); queued
// items are dropped unrun.
class event_loop {
 public:
  explicit event_loop(std::size_t thread_count = default_thread_count(),
                      std::shared_ptr<const clock_source> clock = steady_clock_source());
  ~event_loop();
  event_loop(const event_loop&) = delete;
  event_loop& operator=(const event_loop&) = delete;

  scheduler get_scheduler() const;

  // max(2, hardware threads).
  static std::size_t default_thread_count();

 private:
  class impl;
  std::shared_ptr<impl> impl_;
};

// The process-wide event loop (default thread count), made on first use.
scheduler make_event_loop();

}  // namespace rxcpp::schedulers

namespace rxcpp {

// The coordination over the process-wide event loop.
observe_on_one_worker observe_on_event_loop();

}  // namespace rxcpp
