/*
 * Moves notifications, or the subscribing itself, onto a worker. For debounce and observe_on, each
 * subscription gets a worker tied to the downstream lifetime and an observer that turns upstream
 * calls into queued items. Those items hold copies of the subscriber or a shared state, so they do
 * not depend on the observer staying alive. subscribe_on instead queues the subscribing and blocks
 * its caller until that item has run or been destroyed.
 */
#pragma once

// The operators of observable<T> that run through a worker (included by observable.h).

#include "rx/observable.h"

#include <future>
#include <mutex>
#include <optional>

namespace rxcpp {

namespace detail {

// Hands every notification to a worker's queue.
template <class T>
class queueing_observer final : public observer_interface<T> {
 public:
  queueing_observer(subscriber<T> out, schedulers::worker worker)
      : out_(std::move(out)), worker_(std::move(worker)) {}
  void on_next(const T& value) override {
    // Scheduled for the current time, so equal due times keep arrival order; the value is copied
    // because the reference may end with this call.
    worker_.schedule([out = out_, value] { out.on_next(value); });
  }
  void on_error(std::exception_ptr error) override {
    worker_.schedule([out = out_, error] { out.on_error(error); });
  }
  void on_completed() override {
    worker_.schedule([out = out_] { out.on_completed(); });
  }

 private:
  subscriber<T> out_;
  schedulers::worker worker_;
};

// Each value schedules its own delayed item, which delivers only if its generation is still
// current. With a period of 100 ms and values at 0 and 60, the item at 100 holds generation 1,
// finds 2 and does nothing; the one at 160 delivers the second value.
template <class T>
class debounce_observer final : public observer_interface<T> {
 public:
  debounce_observer(subscriber<T> out, schedulers::worker worker,
                    schedulers::clock_type::duration period)
      : state_(std::make_shared<state>(std::move(out))), worker_(std::move(worker)), period_(period) {}

  void on_next(const T& value) override {
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(state_->mutex);
      state_->pending = value;
      generation = ++state_->generation;
    }
    worker_.schedule(worker_.now() + period_, [s = state_, generation] {
      if (auto value = s->take(generation)) s->out.on_next(*value);
    });
  }
  void on_error(std::exception_ptr error) override {
    worker_.schedule([s = state_, error] { s->out.on_error(error); });
  }
  void on_completed() override {
    worker_.schedule([s = state_] {
      // Without a generation the pending value is taken at once, and the delayed item that was
      // meant for it finds nothing later.
      if (auto value = s->take(std::nullopt)) s->out.on_next(*value);
      s->out.on_completed();
    });
  }

 private:
  struct state {
    explicit state(subscriber<T> o) : out(std::move(o)) {}
    // The pending value, when there is one and no newer value has arrived since `generation`.
    std::optional<T> take(std::optional<std::uint64_t> generation) {
      std::lock_guard lock(mutex);
      if (generation && *generation != this->generation) return std::nullopt;
      return std::exchange(pending, std::nullopt);
    }
    subscriber<T> out;
    std::mutex mutex;
    std::optional<T> pending;
    std::uint64_t generation = 0;
  };

  std::shared_ptr<state> state_;
  schedulers::worker worker_;
  schedulers::clock_type::duration period_;
};

// Signals the waiting subscriber once the registration item has run or has been dropped unrun.
class registration_signal {
 public:
  ~registration_signal() { done(); }
  std::future<void> wait_handle() { return promise_.get_future(); }
  void done() {
    // A promise can be set only once, so the destructor does nothing after a normal run.
    if (!set_) promise_.set_value();
    set_ = true;
  }

 private:
  std::promise<void> promise_;
  bool set_ = false;
};

// The upstream side of an operator that delivers later on a worker: its own lifetime, so that
// the upstream's completion leaves the queued items alive; it ends with the downstream one.
template <class T>
subscriber<T> upstream_of(const subscriber<T>& out, std::shared_ptr<observer_interface<T>> observer) {
  composite_subscription upstream;
  // When the downstream has already ended, this ends the upstream at once.
  out.add(upstream);
  return subscriber<T>(upstream, std::move(observer));
}

}  // namespace detail

template <class T>
template <class Rep, class Period>
observable<T> observable<T>::debounce(std::chrono::duration<Rep, Period> period,
                                      observe_on_one_worker coordination) const {
  const auto step = std::chrono::duration_cast<schedulers::clock_type::duration>(period);
  return lift([coordination, step](const subscriber<T>& out) {
    auto worker = coordination.get_scheduler().create_worker(out.get_subscription());
    return detail::upstream_of<T>(out, std::make_shared<detail::debounce_observer<T>>(out, worker, step));
  });
}

template <class T>
observable<T> observable<T>::observe_on(observe_on_one_worker coordination) const {
  return lift([coordination](const subscriber<T>& out) {
    auto worker = coordination.get_scheduler().create_worker(out.get_subscription());
    return detail::upstream_of<T>(out, std::make_shared<detail::queueing_observer<T>>(out, worker));
  });
}

template <class T>
observable<T> observable<T>::subscribe_on(observe_on_one_worker coordination) const {
  auto source = *this;
  return observable([source, coordination](subscriber<T> out) {
    auto worker = coordination.get_scheduler().create_worker(out.get_subscription());
    // Waiting on the worker's own thread would block the very item being waited for.
    if (worker.is_current_thread()) {
      source.subscribe(out);
      return;
    }
    auto signal = std::make_shared<detail::registration_signal>();
    auto registered = signal->wait_handle();
    worker.schedule([source, out, signal] {
      source.subscribe(out);
      signal->done();
    });
    // Leaves the item as the last owner: if it is dropped unrun, the signal's destructor releases
    // the wait, which would otherwise last forever.
    signal.reset();
    registered.wait();
  });
}

}  // namespace rxcpp
