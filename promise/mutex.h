#pragma once

#include <cstdint>
#include <mutex>

namespace promise {

// A chain's recursive mutex with the number of levels its owning thread holds, so that a
// step can be called with every level released and the same levels taken again after it.
class Mutex {
 public:
  void lock() {
    mutex_.lock();
    ++lock_count_;
  }
  void unlock() {
    --lock_count_;
    mutex_.unlock();
  }

  // Releases every level the calling thread holds; returns how many there were.
  std::uint64_t unlock_all() {
    const std::uint64_t levels = lock_count_;
    for (std::uint64_t i = 0; i < levels; ++i) unlock();
    return levels;
  }

  void lock_levels(std::uint64_t levels) {
    for (std::uint64_t i = 0; i < levels; ++i) lock();
  }

  // Takes `levels` (at least one) levels again when the mutex is free (or already this thread's); false
  // when another thread holds it.
  bool try_lock_levels(std::uint64_t levels) {
    if (!mutex_.try_lock()) return false;
    ++lock_count_;
    for (std::uint64_t i = 1; i < levels; ++i) lock();
    return true;
  }

 private:
  std::recursive_mutex mutex_;
  std::uint64_t lock_count_ = 0;
};

}  // namespace promise
