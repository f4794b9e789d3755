#pragma once

#include "rx/composite_subscription.h"

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rxcpp {

namespace detail {
// The one line on standard error for an error that no handler takes.
void report_unhandled(std::exception_ptr error);
}  // namespace detail

template <class T>
class observer_interface {
 public:
  virtual ~observer_interface() = default;
  virtual void on_next(const T& value) = 0;
  virtual void on_error(std::exception_ptr error) = 0;
  virtual void on_completed() = 0;
};

// An observer bound to a lifetime. Nothing is delivered once the lifetime has ended; an error
// or the completion ends it. A handler that throws ends its own subscription: the exception
// goes to the observer's error handler and never back to the caller.
template <class T>
class subscriber {
 public:
  using value_type = T;

  subscriber(composite_subscription lifetime, std::shared_ptr<observer_interface<T>> observer)
      : lifetime_(std::move(lifetime)), observer_(std::move(observer)) {}

  void on_next(const T& value) const {
    if (!is_subscribed()) return;
    try {
      observer_->on_next(value);
    } catch (...) {
      on_error(std::current_exception());
    }
  }

  void on_error(std::exception_ptr error) const {
    finish([&] { observer_->on_error(error); });
  }

  void on_completed() const {
    finish([&] { observer_->on_completed(); });
  }

  bool is_subscribed() const { return lifetime_.is_subscribed(); }
  void unsubscribe() const { lifetime_.unsubscribe(); }
  void add(std::function<void()> clean_up) const { lifetime_.add(std::move(clean_up)); }
  void add(const composite_subscription& other) const { lifetime_.add(other); }
  const composite_subscription& get_subscription() const { return lifetime_; }

 private:
  template <class Call>
  void finish(Call call) const {
    if (!is_subscribed()) return;
    try {
      call();
    } catch (...) {
      detail::report_unhandled(std::current_exception());
    }
    lifetime_.unsubscribe();
  }

  composite_subscription lifetime_;
  std::shared_ptr<observer_interface<T>> observer_;
};

namespace detail {

template <class T>
class handler_observer final : public observer_interface<T> {
 public:
  std::function<void(const T&)> next;
  std::function<void(std::exception_ptr)> error;
  std::function<void()> completed;

  void on_next(const T& value) override { next(value); }
  void on_error(std::exception_ptr e) override {
    if (error) {
      error(e);
    } else {
      report_unhandled(e);
    }
  }
  void on_completed() override {
    if (completed) completed();
  }
};

template <class T, class F>
void set_handler(handler_observer<T>& observer, F&& f) {
  if constexpr (std::is_invocable_v<F&, std::exception_ptr>) {
    observer.error = std::forward<F>(f);
  } else {
    static_assert(std::is_invocable_v<F&>, "a handler takes an std::exception_ptr or nothing");
    observer.completed = std::forward<F>(f);
  }
}

}  // namespace detail

// A subscriber from handlers: on_next, then optionally on_error and/or on_completed.
template <class T, class Next, class... Rest>
  requires std::is_invocable_v<Next&, const T&> && (sizeof...(Rest) <= 2)
subscriber<T> make_subscriber(composite_subscription lifetime, Next&& next, Rest&&... rest) {
  auto observer = std::make_shared<detail::handler_observer<T>>();
  observer->next = std::forward<Next>(next);
  (detail::set_handler(*observer, std::forward<Rest>(rest)), ...);
  return subscriber<T>(std::move(lifetime), std::move(observer));
}

template <class T, class Next, class... Rest>
  requires std::is_invocable_v<Next&, const T&>
subscriber<T> make_subscriber(Next&& next, Rest&&... rest) {
  return make_subscriber<T>(composite_subscription(), std::forward<Next>(next),
                            std::forward<Rest>(rest)...);
}

}  // namespace rxcpp
