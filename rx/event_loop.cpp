/*
 * Runs scheduled items on a fixed set of threads, each with its own queue, mutex and condition
 * variable. A scheduler asks for a line and gets the next thread in turn; the worker then pushes
 * items to that thread's queue, and the thread takes them out once due. Schedulers share ownership
 * of the implementation, so it can outlive the loop object; by then the threads are joined and
 * schedule discards new items.
 */
#include "rx/event_loop.h"

#include "rx/timed_queue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace rxcpp::schedulers {
namespace {

// One thread running its own queue.
class queue_thread final : public worker_interface {
 public:
  explicit queue_thread(std::shared_ptr<const clock_source> clock)
      : clock_(std::move(clock)), thread_([this] { run(); }), id_(thread_.get_id()) {}

  time_point now() const override { return clock_->now(); }

  void schedule(time_point when, const composite_subscription& lifetime,
                std::function<void()> item) const override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      queue_.push(when, lifetime, std::move(item));
    }
    wake_.notify_one();
  }

  bool is_current_thread() const override { return std::this_thread::get_id() == id_; }

  void stop() {
    // Declared outside the lock so that captures of dropped items are destroyed after it is
    // released.
    std::vector<detail::queued_item> dropped;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      dropped = queue_.take_all();
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (queue_.empty()) {
        wake_.wait(lock);
        continue;
      }
      const time_point now = clock_->now();
      if (queue_.top().when > now) {
        // A push or a stop ends the wait early and the loop looks at the top afresh: with the top
        // due in 50 ms, a new item due in 10 ms cuts the wait to 10.
        wake_.wait_for(lock, queue_.top().when - now);
        continue;
      }
      detail::queued_item item = queue_.pop();
      lock.unlock();
      item.run();
      // Destroys the item's captures before the mutex is taken again, since their destructors may
      // call schedule, which locks it.
      item = {};
      lock.lock();
    }
  }

  std::shared_ptr<const clock_source> clock_;
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_;
  mutable detail::timed_queue queue_;
  bool stopping_ = false;
  // Declared after the members that run uses, because the thread starts during construction.
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace

class event_loop::impl final : public scheduler_interface {
 public:
  impl(std::size_t thread_count, std::shared_ptr<const clock_source> clock) : clock_(clock) {
    for (std::size_t i = 0; i < std::max<std::size_t>(thread_count, 1); ++i) {
      threads_.push_back(std::make_shared<queue_thread>(clock));
    }
  }

  time_point now() const override { return clock_->now(); }

  std::shared_ptr<const worker_interface> next_line() const override {
    // With 3 threads, successive calls pick 0, 1, 2, then 0 again.
    return threads_[next_.fetch_add(1, std::memory_order_relaxed) % threads_.size()];
  }

  void stop() {
    for (auto& thread : threads_) thread->stop();
  }

 private:
  std::shared_ptr<const clock_source> clock_;
  std::vector<std::shared_ptr<queue_thread>> threads_;
  mutable std::atomic<std::size_t> next_{0};
};

event_loop::event_loop(std::size_t thread_count, std::shared_ptr<const clock_source> clock)
    : impl_(std::make_shared<impl>(thread_count, std::move(clock))) {}

event_loop::~event_loop() { impl_->stop(); }

scheduler event_loop::get_scheduler() const { return scheduler(impl_); }

std::size_t event_loop::default_thread_count() {
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

scheduler make_event_loop() {
  static const event_loop loop;
  return loop.get_scheduler();
}

}  // namespace rxcpp::schedulers

namespace rxcpp {

observe_on_one_worker observe_on_event_loop() {
  return observe_on_one_worker(schedulers::make_event_loop());
}

}  // namespace rxcpp
