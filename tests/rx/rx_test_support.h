#pragma once

#include "rx/scheduler.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrell::testing {

// A clock that moves only when told to.
class manual_clock final : public rxcpp::schedulers::clock_source {
 public:
  rxcpp::schedulers::time_point now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void advance(rxcpp::schedulers::clock_type::duration step) {
    std::lock_guard lock(mutex_);
    now_ += step;
  }

 private:
  mutable std::mutex mutex_;
  rxcpp::schedulers::time_point now_{std::chrono::hours(1)};
};

// Values received on any thread, with the receiving threads, and a wait for a count of them.
template <class T>
class recorder {
 public:
  // Notifies under the lock: a waiter that has seen its count may destroy the recorder.
  void add(const T& value) {
    std::lock_guard lock(mutex_);
    values_.push_back(value);
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }
  // False when fewer than n values arrived within ten seconds.
  bool wait_for(std::size_t n) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return values_.size() >= n; });
  }
  std::vector<T> values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<T> values_;
  std::vector<std::thread::id> threads_;
};

}  // namespace vantrell::testing
