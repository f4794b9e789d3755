#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/error.h"

namespace vantrell {

// The event holder of one update: progress, a record's transfer starting (profile_updated)
// or done (profile_info), failures and one completion. Holders are shared; any thread may
// raise and attach. Events are delivered in the order they were raised, one at a time and
// outside the holder's lock. Until on_complete is attached (callers attach it last) raised
// events are kept; attaching it delivers them. After the completion has been delivered the
// callbacks are released and later events are dropped.
template <class T>
class Deferred {
 public:
  using Record = std::remove_const_t<T>;
  using ProgressCallback =
      std::function<void(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t)>;
  using RecordCallback = std::function<void(Record)>;
  using ErrorCallback = std::function<void(const Error&)>;
  using CompleteCallback = std::function<void()>;

  Deferred() = default;
  Deferred(const Deferred&) = delete;
  Deferred& operator=(const Deferred&) = delete;
  virtual ~Deferred() = default;

  Deferred& on_progress(ProgressCallback callback) {
    return attach(callbacks_.progress, std::move(callback));
  }
  Deferred& on_profile_updated(RecordCallback callback) {
    return attach(callbacks_.profile_updated, std::move(callback));
  }
  Deferred& on_profile_info(RecordCallback callback) {
    return attach(callbacks_.profile_info, std::move(callback));
  }
  Deferred& on_error(ErrorCallback callback) {
    return attach(callbacks_.error, std::move(callback));
  }
  Deferred& on_complete(CompleteCallback callback) {
    std::unique_lock lock(mutex_);
    callbacks_.complete = share(std::move(callback));
    complete_attached_ = true;
    deliver(lock);
    return *this;
  }

  void raise_progress(std::uint64_t total_bytes, std::uint64_t received_bytes,
                      std::uint64_t total_count, std::uint64_t done_count) {
    post(Progress{total_bytes, received_bytes, total_count, done_count});
  }
  void raise_profile_updated(Record record) { post(Updated{std::move(record)}); }
  void raise_profile_info(Record record) { post(Info{std::move(record)}); }
  // Only an error with a non-zero code is an event.
  void raise_error(const Error& error) {
    if (error) post(error);
  }
  void raise_complete() { post(Complete{}); }

 private:
  template <class F>
  using Shared = std::shared_ptr<const F>;
  struct Callbacks {
    Shared<ProgressCallback> progress;
    Shared<RecordCallback> profile_updated;
    Shared<RecordCallback> profile_info;
    Shared<ErrorCallback> error;
    Shared<CompleteCallback> complete;
  };
  struct Progress {
    std::uint64_t total_bytes, received_bytes, total_count, done_count;
  };
  struct Updated {
    Record record;
  };
  struct Info {
    Record record;
  };
  struct Complete {};
  using Event = std::variant<Progress, Updated, Info, Error, Complete>;

  template <class F>
  static Shared<F> share(F callback) {
    return callback ? std::make_shared<const F>(std::move(callback)) : nullptr;
  }

  template <class F>
  Deferred& attach(Shared<F>& slot, F callback) {
    const std::lock_guard lock(mutex_);
    slot = share(std::move(callback));
    return *this;
  }

  void post(Event event) {
    std::unique_lock lock(mutex_);
    if (completed_) return;
    events_.push_back(std::move(event));
    deliver(lock);
  }

  // Delivers the kept events unless on_complete is missing or another call delivers them
  // (that call also takes the ones added meanwhile).
  void deliver(std::unique_lock<std::mutex>& lock) {
    if (!complete_attached_ || delivering_) return;
    delivering_ = true;
    while (!events_.empty()) {
      Event event = std::move(events_.front());
      events_.pop_front();
      {
        const Callbacks callbacks = callbacks_;
        if (std::holds_alternative<Complete>(event)) {
          completed_ = true;
          events_.clear();
          callbacks_ = {};
        }
        lock.unlock();
        call(callbacks, event);
      }  // what the callbacks captured may go here, outside the lock
      lock.lock();
    }
    delivering_ = false;
  }

  static void call(const Callbacks& callbacks, Event& event) {
    if (auto* p = std::get_if<Progress>(&event)) {
      if (callbacks.progress)
        (*callbacks.progress)(p->total_bytes, p->received_bytes, p->total_count, p->done_count);
    } else if (auto* u = std::get_if<Updated>(&event)) {
      if (callbacks.profile_updated) (*callbacks.profile_updated)(std::move(u->record));
    } else if (auto* i = std::get_if<Info>(&event)) {
      if (callbacks.profile_info) (*callbacks.profile_info)(std::move(i->record));
    } else if (auto* e = std::get_if<Error>(&event)) {
      if (callbacks.error) (*callbacks.error)(*e);
    } else if (callbacks.complete) {
      (*callbacks.complete)();
    }
  }

  std::mutex mutex_;
  Callbacks callbacks_;
  std::deque<Event> events_;
  bool complete_attached_ = false;
  bool delivering_ = false;
  bool completed_ = false;
};

}  // namespace vantrell
