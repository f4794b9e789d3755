#pragma once

#include "rx/composite_subscription.h"

#include <chrono>
#include <functional>
#include <memory>

namespace rxcpp::schedulers {

using clock_type = std::chrono::steady_clock;
using time_point = clock_type::time_point;

// Where schedulers read the time: the steady clock, or a virtual clock in tests.
class clock_source {
 public:
  virtual ~clock_source() = default;
  virtual time_point now() const = 0;
};

std::shared_ptr<const clock_source> steady_clock_source();

// One line of work of a scheduler: items run one at a time on one thread, in due-time order
// (ties in the order they were scheduled). Items of an ended lifetime are dropped unrun.
class worker_interface {
 public:
  virtual ~worker_interface() = default;
  virtual time_point now() const = 0;
  virtual void schedule(time_point when, const composite_subscription& lifetime,
                        std::function<void()> item) const = 0;
  // Whether the calling thread is the one that runs this worker's items.
  virtual bool is_current_thread() const = 0;
};

class worker {
 public:
  worker(composite_subscription lifetime, std::shared_ptr<const worker_interface> line)
      : lifetime_(std::move(lifetime)), line_(std::move(line)) {}

  time_point now() const { return line_->now(); }
  void schedule(std::function<void()> item) const { schedule(now(), std::move(item)); }
  void schedule(time_point when, std::function<void()> item) const {
    line_->schedule(when, lifetime_, std::move(item));
  }
  bool is_current_thread() const { return line_->is_current_thread(); }
  const composite_subscription& get_subscription() const { return lifetime_; }

 private:
  composite_subscription lifetime_;
  std::shared_ptr<const worker_interface> line_;
};

class scheduler_interface {
 public:
  virtual ~scheduler_interface() = default;
  virtual time_point now() const = 0;
  virtual std::shared_ptr<const worker_interface> next_line() const = 0;
};

class scheduler {
 public:
  explicit scheduler(std::shared_ptr<const scheduler_interface> impl) : impl_(std::move(impl)) {}

  time_point now() const { return impl_->now(); }
  worker create_worker(composite_subscription lifetime = {}) const {
    return worker(std::move(lifetime), impl_->next_line());
  }

 private:
  std::shared_ptr<const scheduler_interface> impl_;
};

}  // namespace rxcpp::schedulers

namespace rxcpp {

// A coordination that gives each subscription one worker of its scheduler for its whole life.
class observe_on_one_worker {
 public:
  explicit observe_on_one_worker(schedulers::scheduler s) : scheduler_(std::move(s)) {}
  const schedulers::scheduler& get_scheduler() const { return scheduler_; }

 private:
  schedulers::scheduler scheduler_;
};

}  // namespace rxcpp
