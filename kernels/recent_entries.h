#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <mutex>

namespace vantrell::impl {

// The Capacity most recently used entries of a process-wide cache. Safe to use from any
// thread; a missing entry is made under the lock and waited for, so every caller finds it
// whole. A make that throws stores nothing.
template <class Entry, std::size_t Capacity>
class recent_entries {
 public:
  // The entry `matches` accepts, now the most recent, or the one `make` returns, added first
  // (the least recent dropped beyond Capacity).
  template <class Matches, class Make>
  Entry get(Matches matches, Make make) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), matches);
    if (it != entries_.end()) {
      entries_.splice(entries_.begin(), entries_, it);
    } else {
      entries_.push_front(make());
      if (entries_.size() > Capacity) entries_.pop_back();
    }
    return entries_.front();
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

  // Drops every entry; holders keep what they took.
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace vantrell::impl
