/*
 * Keeps a due-time queue that several threads may fill and the owner drains. The implementation is
 * at once the scheduler and its single worker, so the workers created from it share one queue. One
 * mutex guards the queue and another the hook; neither items nor the hook run under the queue
 * mutex. Schedulers may keep the implementation alive after the loop is gone, and close makes it
 * discard whatever they schedule then.
 */
#include "rx/run_loop.h"

#include "rx/timed_queue.h"

#include <mutex>
#include <thread>
#include <vector>

namespace rxcpp::schedulers {

class run_loop::impl final : public scheduler_interface,
                             public worker_interface,
                             public std::enable_shared_from_this<impl> {
 public:
  explicit impl(std::shared_ptr<const clock_source> clock)
      : clock_(std::move(clock)), owner_(std::this_thread::get_id()) {}

  time_point now() const override { return clock_->now(); }

  std::shared_ptr<const worker_interface> next_line() const override { return shared_from_this(); }

  void schedule(time_point when, const composite_subscription& lifetime,
                std::function<void()> item) const override {
    bool earliest = false;
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      earliest = queue_.push(when, lifetime, std::move(item));
    }
    // With an item due at 10 queued, one due at 15 leaves the hook silent and one due at 5 calls
    // it with 5. The queue mutex is free by now, so the hook may query the loop.
    if (earliest) {
      std::lock_guard lock(notify_mutex_);
      if (notify_) notify_(when);
    }
  }

  bool is_current_thread() const override { return std::this_thread::get_id() == owner_; }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

  item_view peek() const {
    std::lock_guard lock(mutex_);
    return {queue_.top().when};
  }

  void dispatch() const {
    detail::queued_item item;
    {
      std::lock_guard lock(mutex_);
      // Checked under the same lock as the pop, so the item taken is the one found due.
      if (queue_.empty() || queue_.top().when > clock_->now()) return;
      item = queue_.pop();
    }
    item.run();
  }

  void set_notify(std::function<void(time_point)> notify) const {
    std::lock_guard lock(notify_mutex_);
    notify_ = std::move(notify);
  }

  void close() {
    // Outlives the lock, so captures destroyed with the dropped items may call schedule without
    // blocking on it.
    std::vector<detail::queued_item> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped = queue_.take_all();
    }
    set_notify({});
  }

 private:
  std::shared_ptr<const clock_source> clock_;
  // The thread that constructs the loop, whichever thread dispatches later.
  std::thread::id owner_;
  mutable std::mutex mutex_;
  mutable detail::timed_queue queue_;
  bool closed_ = false;
  // Held while the hook runs, so that replacing it waits for a call in progress.
  mutable std::recursive_mutex notify_mutex_;
  mutable std::function<void(time_point)> notify_;
};

run_loop::run_loop(std::shared_ptr<const clock_source> clock)
    : impl_(std::make_shared<impl>(std::move(clock))) {}

run_loop::~run_loop() { impl_->close(); }

time_point run_loop::now() const { return impl_->now(); }
bool run_loop::empty() const { return impl_->empty(); }
run_loop::item_view run_loop::peek() const { return impl_->peek(); }
void run_loop::dispatch() const { impl_->dispatch(); }
scheduler run_loop::get_scheduler() const { return scheduler(impl_); }

void run_loop::set_notify_earlier_wakeup(std::function<void(time_point)> notify) const {
  impl_->set_notify(std::move(notify));
}

}  // namespace rxcpp::schedulers

namespace rxcpp {

observe_on_one_worker observe_on_run_loop(const schedulers::run_loop& loop) {
  return observe_on_one_worker(loop.get_scheduler());
}

}  // namespace rxcpp
