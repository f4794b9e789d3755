#include "rx/event_loop.h"
#include "rx/run_loop.h"
#include "rx/subject.h"
#include "tests/rx/rx_test_support.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace rxcpp {
namespace {

using vantrell::testing::recorder;

TEST(CompositeSubscriptionTest, EndsOnceAndRunsCleanUpsAddedLate) {
  composite_subscription lifetime, child;
  int cleaned = 0;
  lifetime.add([&] { ++cleaned; });
  lifetime.add(child);
  lifetime.unsubscribe();
  lifetime.unsubscribe();
  EXPECT_EQ(cleaned, 1);
  EXPECT_FALSE(child.is_subscribed());
  lifetime.add([&] { ++cleaned; });  // after the end: at once
  EXPECT_EQ(cleaned, 2);
}

// A window-like object that observes a subject on a run loop, keeps its subscriptions in one
// composite subscription and ends it in its destructor: neither a value queued before the
// destruction nor one published after it may reach the destroyed object (AddressSanitizer).
class listener {
 public:
  listener(const subjects::subject<int>& s, const schedulers::run_loop& loop) {
    s.get_observable().observe_on(observe_on_run_loop(loop)).subscribe(
        subscriptions_, [this](int v) { values_->push_back(v); });
  }
  ~listener() { subscriptions_.unsubscribe(); }
  const std::vector<int>& values() const { return *values_; }

 private:
  composite_subscription subscriptions_;
  std::unique_ptr<std::vector<int>> values_ = std::make_unique<std::vector<int>>();
};

void drain(const schedulers::run_loop& loop) {
  while (!loop.empty()) loop.dispatch();
}

TEST(CompositeSubscriptionTest, EndedInADestructorValuesReachNothing) {
  schedulers::run_loop loop;
  subjects::subject<int> s;
  {
    listener l(s, loop);
    s.get_subscriber().on_next(1);
    drain(loop);
    EXPECT_EQ(l.values(), std::vector<int>{1});
    s.get_subscriber().on_next(2);  // queued, not yet run
  }
  EXPECT_FALSE(s.has_observers());
  s.get_subscriber().on_next(3);
  drain(loop);
}

// Unsubscribing inside a handler stops delivery at once: the values already queued on the
// worker for that subscription are dropped.
TEST(UnsubscribeConcurrencyTest, InsideAHandlerDropsTheQueuedValues) {
  schedulers::event_loop loop(1);
  subjects::subject<int> s;
  recorder<int> got, after;
  composite_subscription lifetime;
  std::promise<void> gate;
  loop.get_scheduler().create_worker().schedule([held = gate.get_future().share()] { held.wait(); });
  const observe_on_one_worker on_loop(loop.get_scheduler());
  s.get_observable().observe_on(on_loop).subscribe(lifetime, [&](int v) {
    got.add(v);
    lifetime.unsubscribe();
  });
  s.get_observable().observe_on(on_loop).subscribe([&](int v) { after.add(v); });
  for (int v = 1; v <= 3; ++v) s.get_subscriber().on_next(v);
  gate.set_value();
  ASSERT_TRUE(after.wait_for(3));  // the worker has passed the queued values of both
  EXPECT_EQ(got.values(), std::vector<int>{1});
}

TEST(UnsubscribeConcurrencyTest, FromAnotherThreadStopsDelivery) {
  schedulers::event_loop loop(1);
  const observe_on_one_worker on_loop(loop.get_scheduler());
  subjects::subject<int> s;
  recorder<int> got, marker;
  auto sub = s.get_observable().observe_on(on_loop).subscribe([&](int v) { got.add(v); });
  s.get_observable().observe_on(on_loop).subscribe([&](int v) { marker.add(v); });
  s.get_subscriber().on_next(1);
  ASSERT_TRUE(got.wait_for(1));
  std::thread([&] { sub.unsubscribe(); }).join();
  s.get_subscriber().on_next(2);
  ASSERT_TRUE(marker.wait_for(2));  // the worker has passed value 2
  EXPECT_EQ(got.values(), std::vector<int>{1});
}

}  // namespace
}  // namespace rxcpp
