#pragma once

#include "rx/composite_subscription.h"
#include "rx/observable.h"
#include "rx/subscriber.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace rxcpp::subjects {

// A multicast stream. A value published on the subscriber reaches every current subscriber,
// in subscription order, on the publishing thread. Any thread may publish: each subscription
// takes its notifications one at a time, in the order they reached it (so each publisher's
// values in that publisher's order); a value that arrives while the subscription is busy with
// another — from another thread, or published by its own handler — is queued and delivered by
// the busy thread as soon as the current handler returns.
template <class T>
class subject {
 public:
  subject() : state_(std::make_shared<state>()) {}

  subscriber<T> get_subscriber() const {
    return subscriber<T>(state_->lifetime, std::make_shared<multicast>(state_));
  }

  observable<T> get_observable() const {
    return observable<>::create<T>([s = state_](subscriber<T> out) { s->add(std::move(out)); });
  }

  bool has_observers() const {
    std::lock_guard lock(state_->mutex);
    return !state_->entries->empty();
  }

 private:
  struct notification {
    enum class kind { next, error, completed } what = kind::next;
    std::optional<T> value;
    std::exception_ptr error;

    void deliver(const subscriber<T>& out) const {
      switch (what) {
        case kind::next: out.on_next(*value); break;
        case kind::error: out.on_error(error); break;
        case kind::completed: out.on_completed(); break;
      }
    }
  };

  // One subscription, with the notifications waiting for it.
  class entry {
   public:
    explicit entry(subscriber<T> out) : out_(std::move(out)) {}

    void push(const notification& n) {
      {
        std::lock_guard lock(mutex_);
        waiting_.push_back(n);
        if (busy_) return;
        busy_ = true;
      }
      for (;;) {
        notification next;
        {
          std::lock_guard lock(mutex_);
          if (waiting_.empty()) {
            busy_ = false;
            return;
          }
          next = std::move(waiting_.front());
          waiting_.pop_front();
        }
        next.deliver(out_);
      }
    }

   private:
    subscriber<T> out_;
    std::mutex mutex_;
    std::deque<notification> waiting_;
    bool busy_ = false;
  };

  using entry_list = std::vector<std::shared_ptr<entry>>;

  struct state : std::enable_shared_from_this<state> {
    composite_subscription lifetime;
    mutable std::mutex mutex;
    std::shared_ptr<const entry_list> entries = std::make_shared<const entry_list>();
    std::optional<notification> end;

    void add(subscriber<T> out) {
      auto added = std::make_shared<entry>(out);
      std::optional<notification> ended;
      {
        std::lock_guard lock(mutex);
        if (end) {
          ended = end;
        } else {
          auto list = std::make_shared<entry_list>(*entries);
          list->push_back(added);
          entries = std::move(list);
        }
      }
      if (ended) {
        ended->deliver(out);
        return;
      }
      std::weak_ptr<state> weak_state = this->shared_from_this();
      std::weak_ptr<entry> weak_entry = added;
      out.add([weak_state, weak_entry] {
        if (auto s = weak_state.lock()) s->remove(weak_entry.lock());
      });
    }

    void remove(const std::shared_ptr<entry>& gone) {
      std::lock_guard lock(mutex);
      auto list = std::make_shared<entry_list>(*entries);
      list->erase(std::remove(list->begin(), list->end(), gone), list->end());
      entries = std::move(list);
    }

    std::shared_ptr<const entry_list> current() const {
      std::lock_guard lock(mutex);
      return entries;
    }

    void publish(const notification& n) {
      const auto snapshot = current();  // kept while handlers change the list
      for (const auto& e : *snapshot) e->push(n);
    }

    void finish(const notification& n) {
      std::shared_ptr<const entry_list> last;
      {
        std::lock_guard lock(mutex);
        end = n;
        last = std::exchange(entries, std::make_shared<const entry_list>());
      }
      for (const auto& e : *last) e->push(n);
    }
  };

  class multicast final : public observer_interface<T> {
   public:
    explicit multicast(std::shared_ptr<state> s) : state_(std::move(s)) {}
    void on_next(const T& value) override {
      state_->publish({notification::kind::next, value, nullptr});
    }
    void on_error(std::exception_ptr error) override {
      state_->finish({notification::kind::error, std::nullopt, error});
    }
    void on_completed() override {
      state_->finish({notification::kind::completed, std::nullopt, nullptr});
    }

   private:
    std::shared_ptr<state> state_;
  };

  std::shared_ptr<state> state_;
};

}  // namespace rxcpp::subjects
