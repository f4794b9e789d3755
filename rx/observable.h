#pragma once

#include "rx/composite_subscription.h"
#include "rx/scheduler.h"
#include "rx/subscriber.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rxcpp {

template <class T = void>
class observable;

template <>
class observable<void> {
 public:
  // An observable that calls on_subscribe with each new subscriber.
  template <class T, class F>
  static observable<T> create(F&& on_subscribe) {
    return observable<T>(std::function<void(subscriber<T>)>(std::forward<F>(on_subscribe)));
  }
};

namespace detail {

// Forwards errors and completion to the downstream subscriber and hands each value to a
// function of (downstream, value).
template <class T, class OnNext>
class forwarding_observer final : public observer_interface<T> {
 public:
  forwarding_observer(subscriber<T> out, OnNext next) : out_(std::move(out)), next_(std::move(next)) {}
  void on_next(const T& value) override { next_(out_, value); }
  void on_error(std::exception_ptr error) override { out_.on_error(error); }
  void on_completed() override { out_.on_completed(); }

 private:
  subscriber<T> out_;
  OnNext next_;
};

// The upstream subscriber of an operator: it shares the downstream lifetime.
template <class T, class OnNext>
subscriber<T> forward_to(const subscriber<T>& out, OnNext next) {
  return subscriber<T>(out.get_subscription(),
                       std::make_shared<forwarding_observer<T, OnNext>>(out, std::move(next)));
}

}  // namespace detail

// A stream of T. Operators return new observables; nothing happens until subscribe().
template <class T>
class observable {
 public:
  using value_type = T;

  explicit observable(std::function<void(subscriber<T>)> on_subscribe)
      : on_subscribe_(std::move(on_subscribe)) {}

  composite_subscription subscribe(subscriber<T> out) const {
    if (out.is_subscribed()) {
      try {
        on_subscribe_(out);
      } catch (...) {
        out.on_error(std::current_exception());
      }
    }
    return out.get_subscription();
  }

  // subscribe([lifetime,] on_next [, on_error] [, on_completed])
  template <class First, class... Rest>
    requires(!std::is_same_v<std::decay_t<First>, subscriber<T>>)
  composite_subscription subscribe(First&& first, Rest&&... rest) const {
    return subscribe(make_subscriber<T>(std::forward<First>(first), std::forward<Rest>(rest)...));
  }

  template <class Predicate>
  observable filter(Predicate predicate) const {
    return lift([predicate](const subscriber<T>& out) {
      return detail::forward_to(out, [predicate](const subscriber<T>& o, const T& value) {
        if (predicate(value)) o.on_next(value);
      });
    });
  }

  // The first n values, then completion.
  observable take(std::size_t n) const {
    auto source = *this;
    return observable([source, n](subscriber<T> out) {
      if (n == 0) {
        out.on_completed();
        return;
      }
      source.subscribe(detail::forward_to(
          out, [n, count = std::size_t{0}](const subscriber<T>& o, const T& value) mutable {
            o.on_next(value);
            if (++count == n) o.on_completed();
          }));
    });
  }

  // Every value after the first n.
  observable skip(std::size_t n) const {
    return lift([n](const subscriber<T>& out) {
      return detail::forward_to(
          out, [n, count = std::size_t{0}](const subscriber<T>& o, const T& value) mutable {
            if (count < n) {
              ++count;
            } else {
              o.on_next(value);
            }
          });
    });
  }

  // Passes a value on, on a worker of the coordination, once no newer value has arrived for
  // the period; of a burst only the last value passes. Completion passes a pending value on.
  template <class Rep, class Period>
  observable debounce(std::chrono::duration<Rep, Period> period,
                      observe_on_one_worker coordination) const;

  // Delivers every notification through a queue on one worker of the coordination, also when
  // the value comes from that worker's own thread.
  observable observe_on(observe_on_one_worker coordination) const;

  // Subscribes to this observable on one worker of the coordination. subscribe() returns once
  // the subscription is in place (at once when called on that worker's thread).
  observable subscribe_on(observe_on_one_worker coordination) const;

 private:
  // An operator that wraps each downstream subscriber into an upstream one.
  template <class MakeUpstream>
  observable lift(MakeUpstream make_upstream) const {
    auto source = *this;
    return observable([source, make_upstream](subscriber<T> out) {
      source.subscribe(make_upstream(out));
    });
  }

  std::function<void(subscriber<T>)> on_subscribe_;
};

}  // namespace rxcpp

#include "rx/scheduled_operators.h"
