/*
 * Publishes values by hand into a subject and checks what comes out behind filter, take, skip and
 * debounce, and what a throwing handler or predicate does to its own and to other subscriptions.
 * The operator and debounce tests are parameterised: a case holds what to set up and the output to
 * expect. Debounce runs on a run loop with a manual clock, so its periods pass without real
 * waiting. The last test delivers on a worker thread and therefore waits for its values before it
 * compares them.
 */
#include "rx/event_loop.h"
#include "rx/run_loop.h"
#include "rx/subject.h"
#include "tests/rx/rx_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rxcpp {
namespace {

using namespace std::chrono_literals;
using vantrell::testing::manual_clock;
using vantrell::testing::recorder;

struct operator_case {
  std::string name;
  std::function<observable<int>(observable<int>)> apply;
  std::vector<int> passed;  // of the values 1 to 6
  // Whether the chain ends by itself: the test never calls on_completed, so a completion can only
  // come from take.
  bool completes;
};

class OperatorTest : public ::testing::TestWithParam<operator_case> {};

TEST_P(OperatorTest, PassesTheExpectedValues) {
  subjects::subject<int> s;
  std::vector<int> got;
  bool completed = false;
  auto sub = GetParam().apply(s.get_observable()).subscribe([&](int v) { got.push_back(v); },
                                                            [&] { completed = true; });
  // Goes on publishing after take has completed, so a value that slips through after the end would
  // show up in got.
  for (int v = 1; v <= 6; ++v) s.get_subscriber().on_next(v);
  EXPECT_EQ(got, GetParam().passed);
  EXPECT_EQ(completed, GetParam().completes);
  // A completed subscription has left the subject.
  EXPECT_EQ(s.has_observers(), !GetParam().completes);
}

// take(n) then skip(n - 1): only the n-th value passes.
operator_case nth(std::size_t n, std::vector<int> passed) {
  // For n = 3, take passes 1, 2 and 3, skip drops the first two, and only 3 is left. n must be at
  // least 1, since n - 1 is unsigned and would wrap around for 0.
  return {"take" + std::to_string(n) + "_skip" + std::to_string(n - 1),
          [n](observable<int> o) { return o.take(n).skip(n - 1); }, std::move(passed), true};
}

INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorTest,
    ::testing::Values(
        operator_case{"filter", [](observable<int> o) { return o.filter([](int v) { return v % 2 == 0; }); },
                      {2, 4, 6}, false},
        operator_case{"take1", [](observable<int> o) { return o.take(1); }, {1}, true},
        operator_case{"take0", [](observable<int> o) { return o.take(0); }, {}, true},
        operator_case{"skip2", [](observable<int> o) { return o.skip(2); }, {3, 4, 5, 6}, false},
        operator_case{"filter_take", [](observable<int> o) {
                        // The filter stands before take, so 1 and 2 do not use up its count and 3
                        // is the first value it sees.
                        return o.filter([](int v) { return v > 2; }).take(1);
                      }, {3}, true},
        nth(1, {1}), nth(2, {2}), nth(3, {3})),
    [](const auto& info) { return info.param.name; });

struct debounce_case {
  std::string name;
  std::vector<int> published_at_ms;  // value i + 1 at each time
  std::vector<std::pair<int, int>> expected;  // (value, arrival ms)
};

class DebounceTest : public ::testing::TestWithParam<debounce_case> {};

// On virtual time: the run loop's clock moves 1 ms at a time and due items run at once.
TEST_P(DebounceTest, PassesTheLastValueOfEachBurstAfterThePeriod) {
  auto clock = std::make_shared<manual_clock>();
  schedulers::run_loop loop(clock);
  subjects::subject<int> s;
  const auto start = clock->now();
  std::vector<std::pair<int, int>> got;
  s.get_observable().debounce(333ms, observe_on_run_loop(loop)).subscribe([&](int v) {
    got.emplace_back(v, int((clock->now() - start) / 1ms));
  });
  const auto& at = GetParam().published_at_ms;
  // Running to 2000 ms goes well past the last expected arrival at 733 ms, so a surplus value
  // would be caught too.
  for (int ms = 0; ms <= 2000; ++ms) {
    for (std::size_t i = 0; i < at.size(); ++i) {
      if (at[i] == ms) s.get_subscriber().on_next(int(i) + 1);
    }
    while (!loop.empty() && loop.peek().when <= loop.now()) loop.dispatch();
    // Time moves only after the due items have run, so an item due at 433 ms runs while the clock
    // reads 433 and is recorded with that time.
    clock->advance(1ms);
  }
  EXPECT_EQ(got, GetParam().expected);
}

// In "burst", value 2 comes 100 ms after value 1, inside the 333 ms period, so it replaces value 1
// and arrives at 100 + 333 = 433. In "apart", the gap of 400 ms is longer than the period and both
// values pass, at 333 and 733.
INSTANTIATE_TEST_SUITE_P(
    Debounce, DebounceTest,
    ::testing::Values(debounce_case{"burst", {0, 100}, {{2, 433}}},
                      debounce_case{"apart", {0, 400}, {{1, 333}, {2, 733}}}),
    [](const auto& info) { return info.param.name; });

// The clock never moves here, so the value's own period cannot run out: only the completion can
// bring it out.
TEST(DebounceTest, CompletionPassesThePendingValueOn) {
  auto clock = std::make_shared<manual_clock>();
  schedulers::run_loop loop(clock);
  subjects::subject<int> s;
  std::vector<int> got;
  bool completed = false;
  s.get_observable().debounce(333ms, observe_on_run_loop(loop)).subscribe(
      [&](int v) { got.push_back(v); }, [&] { completed = true; });
  s.get_subscriber().on_next(7);
  s.get_subscriber().on_completed();
  loop.dispatch();  // the completion, due at once, before the value's own 333 ms
  EXPECT_EQ(got, std::vector<int>{7});
  EXPECT_TRUE(completed);
}

TEST(ThrowingHandlerTest, EndsOnlyItsOwnSubscription) {
  subjects::subject<int> s;
  std::vector<int> first, second;
  std::string error;
  s.get_observable().subscribe(
      [&](int v) {
        first.push_back(v);
        throw std::runtime_error("bad value");
      },
      [&](std::exception_ptr e) {
        try {
          // An exception_ptr gives no access to its exception except by rethrowing it.
          std::rethrow_exception(e);
        } catch (const std::runtime_error& r) {
          error = r.what();
        }
      });
  auto quiet = s.get_observable().subscribe([](int) { throw 1; });  // no on_error: one line
  // Subscribed last, behind two handlers that throw, so it gets values only if delivery carries on
  // past them.
  s.get_observable().subscribe([&](int v) { second.push_back(v); });
  EXPECT_NO_THROW(s.get_subscriber().on_next(1));
  // The second value shows that the ended subscriptions stay silent: first still holds only 1,
  // while second has both.
  EXPECT_NO_THROW(s.get_subscriber().on_next(2));
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_EQ(error, "bad value");
  EXPECT_FALSE(quiet.is_subscribed());
  EXPECT_EQ(second, (std::vector<int>{1, 2}));
}

TEST(ThrowingHandlerTest, ThrowingOperatorEndsItsSubscriptionWithTheError) {
  subjects::subject<int> s;
  bool failed = false;
  auto sub = s.get_observable()
                 .filter([](int) -> bool { throw std::logic_error("predicate"); })
                 .subscribe([](int) { FAIL(); }, [&](std::exception_ptr) { failed = true; });
  EXPECT_NO_THROW(s.get_subscriber().on_next(1));
  EXPECT_TRUE(failed);
  EXPECT_FALSE(sub.is_subscribed());
  // The error must also detach the chain from the subject, not just mark the subscription as
  // ended.
  EXPECT_FALSE(s.has_observers());
}

// Through observe_on the throw happens on a worker: the worker goes on with other subscriptions.
TEST(ThrowingHandlerConcurrencyTest, WorkerAndOtherSubscriptionsGoOn) {
  // With a single thread, both subscriptions share the worker that the exception is thrown on.
  schedulers::event_loop loop(1);
  const observe_on_one_worker on_loop(loop.get_scheduler());
  subjects::subject<int> s;
  recorder<int> errors, others;
  s.get_observable().observe_on(on_loop).subscribe([](int) { throw std::runtime_error("x"); },
                                                   [&](std::exception_ptr) { errors.add(0); });
  s.get_observable().observe_on(on_loop).subscribe([&](int v) { others.add(v); });
  EXPECT_NO_THROW(s.get_subscriber().on_next(1));
  EXPECT_NO_THROW(s.get_subscriber().on_next(2));
  // This wait covers errors as well, because the throwing subscription is served first on the
  // shared worker.
  ASSERT_TRUE(others.wait_for(2));
  EXPECT_EQ(others.values(), (std::vector<int>{1, 2}));
  EXPECT_EQ(errors.values().size(), 1u);
}

}  // namespace
}  // namespace rxcpp
