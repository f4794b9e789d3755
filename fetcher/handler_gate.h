#pragma once

#include <condition_variable>
#include <mutex>

namespace vantrell::platform::fetcher {

// Lets handlers run until it is closed; close waits for those running to return.
class handler_gate {
 public:
  template <class F>
  void run(F&& f) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      ++running_;
    }
    const leave on_return{*this};
    f();
  }

  // No handler starts afterwards; returns once none runs. Never called from a handler.
  void close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  struct leave {
    handler_gate& gate;
    ~leave() {
      std::lock_guard lock(gate.mutex_);
      if (--gate.running_ == 0) gate.idle_.notify_all();
    }
  };

  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
  bool closed_ = false;
};

}  // namespace vantrell::platform::fetcher
