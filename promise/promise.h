#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "promise/any.h"
#include "promise/mutex.h"

// Promise chains: steps attached with then, fail and finally run, one at a time and in the
// order they were attached, on the thread that settles the chain (or that attaches a step to
// a settled one). A step that returns a Promise moves the rest of the chain onto it.
namespace promise {

enum class State : std::uint32_t { pending = 0, resolved = 1, rejected = 2 };

class PromiseHolder;
class SharedPromise;

// One attached step.
struct Task {
  State state = State::pending;  // the state it ran with; pending until it runs
  std::weak_ptr<PromiseHolder> holder;
  any on_resolved;  // a callable, empty, or a null pointer (skipped)
  any on_rejected;
};

// The shared state of one chain. Every member is read and changed under `mutex`; while
// `busy`, the running step also reads `value` with the mutex released (only it changes it).
class PromiseHolder {
 public:
  PromiseHolder() = default;
  PromiseHolder(const PromiseHolder&) = delete;
  PromiseHolder& operator=(const PromiseHolder&) = delete;
  // A holder released rejected reports the rejection nobody handled (uncaught.cpp).
  ~PromiseHolder();

  // Runs the chain's steps from `task` on, as long as this call may: the task must be the
  // front of a settled holder on which no step is running. Called with the chain locked.
  static void run_tasks(std::shared_ptr<Task> task);

  // Moves this holder's pending steps and owners onto `target`; both are locked. This
  // holder then counts as resolved.
  void merge_into(const std::shared_ptr<PromiseHolder>& target);

  // The handler used while no other is set: fail steps that write the rejection to stderr.
  static any* getDefaultUncaughtExceptionHandler();
  // Test seam: the process-wide handler, called with a Promise rejected with the value of
  // a holder released rejected. It stays empty in the program.
  static void setUncaughtExceptionHandler(any handler);

  std::vector<std::weak_ptr<SharedPromise>> owners;
  std::deque<std::shared_ptr<Task>> pending_tasks;
  State state = State::pending;
  // True while one of its callbacks runs with the mutex released: no other call starts a
  // step then; the running call goes on with what was attached meanwhile.
  bool busy = false;
  any value;
  const std::shared_ptr<Mutex> mutex = std::make_shared<Mutex>();

 private:
  bool runs_next(const std::shared_ptr<Task>& task) const;
  static std::shared_ptr<PromiseHolder> run_step(const std::shared_ptr<PromiseHolder>& holder,
                                                 Task& task);
  std::shared_ptr<Task> front_task();
  void report_uncaught() noexcept;
};

// A handle on the current holder of a chain; re-pointed when its holder is merged away,
// which may happen on another thread while it is read.
class SharedPromise {
 public:
  explicit SharedPromise(std::shared_ptr<PromiseHolder> holder) : holder_(std::move(holder)) {}

  std::shared_ptr<PromiseHolder> holder() const {
    const std::lock_guard lock(mutex_);
    return holder_;
  }
  void point_at(std::shared_ptr<PromiseHolder> holder) {
    std::shared_ptr<PromiseHolder> left;
    const std::lock_guard lock(mutex_);
    left = std::exchange(holder_, std::move(holder));
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<PromiseHolder> holder_;
};

class Promise {
 public:
  // Copies share the chain; a move copies too, so no Promise is ever left without one.
  Promise(const Promise&) = default;
  Promise& operator=(const Promise&) = default;

  // Attaches one step and returns this same promise: a chain's steps all attach to one
  // holder, each receiving the result of the one before. Runs it now on a settled chain.
  Promise& then(any on_resolved, any on_rejected = any());
  Promise& fail(any on_rejected);
  // A step run on either outcome, after which the chain keeps its state and its value
  // (a one-element list becomes its element).
  Promise& finally(any on_finished);

 private:
  explicit Promise(std::shared_ptr<SharedPromise> shared) : shared_(std::move(shared)) {}
  friend struct Chain;
  friend class PromiseHolder;

  std::shared_ptr<SharedPromise> shared_;
};

namespace detail {
template <class... Args>
constexpr bool is_one_any = sizeof...(Args) == 1 && (std::is_same_v<std::decay_t<Args>, any> && ...);
}  // namespace detail

// The producer's side of a chain. The first settle counts; later ones do nothing.
class Defer {
 public:
  // Copies share the chain; a move copies too (as for Promise).
  Defer(const Defer&) = default;
  Defer& operator=(const Defer&) = default;

  void resolve(any value) const { settle(State::resolved, std::move(value)); }
  void reject(any value) const { settle(State::rejected, std::move(value)); }

  // Any other arguments (also none) settle with the list of them.
  template <class... Args>
    requires(!detail::is_one_any<Args...>)
  void resolve(Args&&... args) const {
    settle(State::resolved, std::vector<any>{any(std::forward<Args>(args))...});
  }
  template <class... Args>
    requires(!detail::is_one_any<Args...>)
  void reject(Args&&... args) const {
    settle(State::rejected, std::vector<any>{any(std::forward<Args>(args))...});
  }

 private:
  Defer(std::shared_ptr<Task> task, std::shared_ptr<SharedPromise> promise)
      : task_(std::move(task)), promise_(std::move(promise)) {}
  friend struct Chain;

  void settle(State state, any value) const;

  std::shared_ptr<Task> task_;
  std::shared_ptr<SharedPromise> promise_;  // not among the holder's owners
};

// A new pending chain: its promise and its producer's side.
struct Chain {
  Chain();
  Promise promise;
  Defer defer;

 private:
  // Enters the promise as its holder's first owner and attaches the step that passes the
  // settled value on.
  static std::shared_ptr<Task> first_task(Promise& promise);
};

// Makes a chain and calls `producer` with its Defer at once; a throw rejects the chain with
// the exception (unless the producer settled it before).
template <class Producer>
Promise makePromise(Producer&& producer) {
  Chain chain;
  try {
    producer(chain.defer);
  } catch (...) {
    chain.defer.reject(std::current_exception());
  }
  return chain.promise;
}

}  // namespace promise
