#include "promise/promise.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

namespace promise {

namespace {

// Holds the mutex of the holder a SharedPromise points at. A merge on another thread may
// re-point the handle between the read and the lock: then it starts again.
class ChainLock {
 public:
  explicit ChainLock(const SharedPromise& shared) {
    for (;;) {
      holder = shared.holder();
      mutex_ = holder->mutex;
      mutex_->lock();
      if (shared.holder() == holder) return;
      mutex_->unlock();
    }
  }
  ChainLock(const ChainLock&) = delete;
  ChainLock& operator=(const ChainLock&) = delete;
  ~ChainLock() { mutex_->unlock(); }

  std::shared_ptr<PromiseHolder> holder;

 private:
  std::shared_ptr<Mutex> mutex_;
};

bool is_skipped(const any& callback) {
  return callback.empty() || callback.type() == typeid(std::nullptr_t);
}

constexpr std::size_t kOwnerWarningLimit = 100;

}  // namespace

Promise& Promise::then(any on_resolved, any on_rejected) {
  const ChainLock chain(*shared_);
  auto task = std::make_shared<Task>();
  task->holder = chain.holder;
  task->on_resolved = std::move(on_resolved);
  task->on_rejected = std::move(on_rejected);
  chain.holder->pending_tasks.push_back(task);
  PromiseHolder::run_tasks(std::move(task));
  return *this;
}

Promise& Promise::fail(any on_rejected) { return then(any(), std::move(on_rejected)); }

Promise& Promise::finally(any on_finished) {
  // Each outcome's callback settles a new promise the same way with the value it received;
  // the chain is merged into that promise and goes on as before.
  const auto settle_again = [&on_finished](State outcome) {
    return [callback = on_finished, outcome](const any& value) mutable {
      return makePromise([&](Defer& defer) {
        try {
          callback.call(value);
        } catch (const bad_any_cast&) {
        }
        if (outcome == State::resolved) {
          defer.resolve(value);
        } else {
          defer.reject(value);
        }
      });
    };
  };
  return then(settle_again(State::resolved), settle_again(State::rejected));
}

void Defer::settle(State state, any value) const {
  const ChainLock chain(*promise_);
  if (task_->state != State::pending) return;
  chain.holder->state = state;
  chain.holder->value = std::move(value);
  PromiseHolder::run_tasks(task_);
}

Chain::Chain()
    : promise(std::make_shared<SharedPromise>(std::make_shared<PromiseHolder>())),
      defer(first_task(promise), std::make_shared<SharedPromise>(promise.shared_->holder())) {}

std::shared_ptr<Task> Chain::first_task(Promise& promise) {
  const std::shared_ptr<PromiseHolder> holder = promise.shared_->holder();
  holder->owners.push_back(promise.shared_);
  promise.then(any(), any());
  return holder->pending_tasks.front();
}

bool PromiseHolder::runs_next(const std::shared_ptr<Task>& task) const {
  return task->state == State::pending && state != State::pending && !busy &&
         !pending_tasks.empty() && pending_tasks.front() == task;
}

std::shared_ptr<Task> PromiseHolder::front_task() {
  const std::lock_guard lock(*mutex);
  return pending_tasks.empty() ? nullptr : pending_tasks.front();
}

void PromiseHolder::run_tasks(std::shared_ptr<Task> task) {
  std::shared_ptr<PromiseHolder> holder = task->holder.lock();
  while (holder && task) {
    const std::shared_ptr<Mutex> mutex = holder->mutex;
    const std::lock_guard lock(*mutex);
    // A task behind others, or one attached while a step runs, is left to the call that
    // runs the chain now.
    if (!holder->runs_next(task)) return;
    holder->pending_tasks.pop_front();
    task->state = holder->state;
    std::shared_ptr<PromiseHolder> next = run_step(holder, *task);
    task = next->front_task();
    holder = std::move(next);
  }
}

// Runs the task's callback for the holder's state, with the holder locked on entry and on
// return; returns the holder the chain goes on with (another one after a merge).
std::shared_ptr<PromiseHolder> PromiseHolder::run_step(const std::shared_ptr<PromiseHolder>& holder,
                                                       Task& task) {
  const bool rejected = holder->state == State::rejected;
  any callback = std::move(rejected ? task.on_rejected : task.on_resolved);
  task.on_resolved.clear();
  task.on_rejected.clear();
  if (is_skipped(callback)) return holder;

  holder->busy = true;
  const std::uint64_t levels = holder->mutex->unlock_all();
  any result;
  std::exception_ptr thrown;
  bool passed_on = false;
  try {
    result = callback.call(holder->value);
  } catch (const bad_any_cast&) {
    // A reject step that does not take this reason lets the rejection pass.
    if (rejected) {
      passed_on = true;
    } else {
      thrown = std::current_exception();
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  callback.clear();

  const Promise* returned = any_cast<Promise>(&result);
  if (returned == nullptr) {
    holder->mutex->lock_levels(levels);
  } else {
    // The returned chain's lock first, then this holder's again; when that is taken
    // elsewhere, let go and retry, so two chains that return each other cannot deadlock.
    std::optional<ChainLock> target;
    for (;;) {
      target.emplace(*returned->shared_);
      if (holder->mutex->try_lock_levels(levels)) break;
      target.reset();
      std::this_thread::yield();
    }
    if (target->holder != holder) {
      holder->busy = false;
      holder->merge_into(target->holder);
      return target->holder;
    }
    thrown = std::make_exception_ptr(std::logic_error("a promise step returned its own chain"));
  }
  holder->busy = false;
  if (thrown) {
    holder->state = State::rejected;
    holder->value = thrown;
  } else if (!passed_on) {
    holder->state = State::resolved;
    holder->value = std::move(result);
  }
  return holder;
}

void PromiseHolder::merge_into(const std::shared_ptr<PromiseHolder>& target) {
  for (const std::shared_ptr<Task>& task : pending_tasks) {
    task->holder = target;
    target->pending_tasks.push_back(task);
  }
  pending_tasks.clear();
  const std::vector<std::weak_ptr<SharedPromise>> moved = std::move(owners);
  owners.clear();
  state = State::resolved;
  if (moved.size() > kOwnerWarningLimit) {
    std::fprintf(stderr, "Maybe memory leak, too many promise owners: %zu", moved.size());
  }
  for (const std::weak_ptr<SharedPromise>& weak : moved) {
    if (const std::shared_ptr<SharedPromise> owner = weak.lock()) {
      owner->point_at(target);
      target->owners.push_back(owner);
    }
  }
}

}  // namespace promise
