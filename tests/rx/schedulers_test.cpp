/*
 * Checks on which thread and in which order scheduled work runs, for the event loop with its own
 * threads, for the run loop that works only when dispatched, and for observe_on and subscribe_on
 * on top of them. Where real threads deliver, the tests collect values in a recorder and wait for
 * a count before they compare. The run loop tests call dispatch themselves and need no waiting;
 * those that depend on due times use a manual clock.
 */
#include "rx/event_loop.h"
#include "rx/run_loop.h"
#include "rx/subject.h"
#include "tests/rx/rx_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace rxcpp {
namespace {

using namespace std::chrono_literals;
using vantrell::testing::manual_clock;
using vantrell::testing::recorder;

TEST(EventLoopTest, HasAtLeastTwoThreads) {
  EXPECT_GE(schedulers::event_loop::default_thread_count(), 2u);
  // hardware_concurrency() may return 0 when the number is unknown; the bound of two above still
  // holds then.
  EXPECT_GE(schedulers::event_loop::default_thread_count(), std::thread::hardware_concurrency());
}

// Each subscription keeps one thread; the next subscription gets the next thread.
TEST(EventLoopConcurrencyTest, SubscriptionsGetTheirOwnThreadInTurn) {
  subjects::subject<int> s;
  recorder<int> a, b;
  s.get_observable().observe_on(observe_on_event_loop()).subscribe([&](int v) { a.add(v); });
  s.get_observable().observe_on(observe_on_event_loop()).subscribe([&](int v) { b.add(v); });
  // Two threads publish 50 values each at the same time, so the arrival order is open and only the
  // counts and the receiving threads are checked.
  std::thread other([&] {
    for (int i = 0; i < 50; ++i) s.get_subscriber().on_next(i);
  });
  for (int i = 50; i < 100; ++i) s.get_subscriber().on_next(i);
  other.join();
  ASSERT_TRUE(a.wait_for(100));
  ASSERT_TRUE(b.wait_for(100));
  // threads() returns a new copy on each call, so begin and end must be taken from one stored
  // list.
  const auto a_list = a.threads(), b_list = b.threads();
  const std::set<std::thread::id> a_threads(a_list.begin(), a_list.end());
  const std::set<std::thread::id> b_threads(b_list.begin(), b_list.end());
  ASSERT_EQ(a_threads.size(), 1u);
  ASSERT_EQ(b_threads.size(), 1u);
  // Two subscriptions made one after the other can differ only because the pool has at least two
  // threads.
  EXPECT_NE(*a_threads.begin(), *b_threads.begin());
  EXPECT_NE(*a_threads.begin(), std::this_thread::get_id());
}

// observe_on queues also on its own worker: a handler that publishes on a subject observed on
// its worker sees that value only after it has returned; that worker runs its queue in order.
TEST(ObserveOnConcurrencyTest, ValuePublishedOnTheWorkerRunsAfterTheHandler) {
  schedulers::event_loop loop(1);  // both subscriptions on one thread
  const observe_on_one_worker on_loop(loop.get_scheduler());
  subjects::subject<int> s;
  recorder<std::string> log;
  for (const std::string name : {"a", "b"}) {
    s.get_observable().observe_on(on_loop).subscribe([&, name](int v) {
      log.add("begin " + name + std::to_string(v));
      // Value 2 is published from the worker itself, while b1 is still waiting in the queue, so a2
      // and b2 line up behind it.
      if (name == "a" && v == 1) s.get_subscriber().on_next(2);
      log.add("end " + name + std::to_string(v));
    });
  }
  // Hold the worker until value 1 is queued for both subscriptions.
  std::promise<void> gate;
  // Without the hold, the worker could run a1 and publish 2 before b1 is queued, and the expected
  // order would depend on timing. share() makes the future copyable, and with it the lambda that
  // holds it.
  loop.get_scheduler().create_worker().schedule([held = gate.get_future().share()] { held.wait(); });
  s.get_subscriber().on_next(1);
  gate.set_value();
  // Four handler calls, a1, b1, a2 and b2, write two entries each.
  ASSERT_TRUE(log.wait_for(8));
  EXPECT_EQ(log.values(), (std::vector<std::string>{"begin a1", "end a1", "begin b1", "end b1",
                                                    "begin a2", "end a2", "begin b2", "end b2"}));
}

TEST(ObserveOnTest, CompletionFollowsTheQueuedValues) {
  schedulers::run_loop loop;
  subjects::subject<int> s;
  std::vector<int> got;
  bool completed = false;
  s.get_observable().observe_on(observe_on_run_loop(loop)).subscribe(
      [&](int v) { got.push_back(v); }, [&] { completed = true; });
  s.get_subscriber().on_next(1);
  s.get_subscriber().on_next(2);
  s.get_subscriber().on_completed();
  // observe_on only queues, even when the publisher is on the loop's own thread, so nothing
  // arrives before the first dispatch.
  EXPECT_TRUE(got.empty());
  while (!loop.empty()) loop.dispatch();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_TRUE(completed);
}

// subscribe() on subscribe_on returns once the subscription is registered, so a value
// published right after it is received.
TEST(SubscribeOnConcurrencyTest, ValuePublishedRightAfterSubscribeIsReceived) {
  // A lost value would be a matter of timing, so the sequence is repeated many times with a new
  // subject and recorder.
  for (int round = 0; round < 200; ++round) {
    subjects::subject<int> s;
    recorder<int> got;
    auto sub = s.get_observable()
                   .subscribe_on(observe_on_event_loop())
                   .observe_on(observe_on_event_loop())
                   .subscribe([&](int v) { got.add(v); });
    s.get_subscriber().on_next(round);
    // Stops at the first lost value, as each further failing round could wait the recorder's full
    // ten seconds.
    ASSERT_TRUE(got.wait_for(1)) << "round " << round;
    EXPECT_EQ(got.values(), std::vector<int>{round});
    sub.unsubscribe();
  }
}

TEST(SubscribeOnConcurrencyTest, SubscribingFromTheWorkersOwnThreadDoesNotWait) {
  schedulers::event_loop loop(1);
  const observe_on_one_worker on_loop(loop.get_scheduler());
  subjects::subject<int> s;
  recorder<int> got;
  loop.get_scheduler().create_worker().schedule([&] {
    // The loop's only thread is busy running this item, so a subscribe() that queued the
    // registration and waited for it would never return.
    s.get_observable().subscribe_on(on_loop).subscribe([&](int v) { got.add(v); });
    // This value is received only if the registration was finished when subscribe() returned.
    s.get_subscriber().on_next(5);
  });
  ASSERT_TRUE(got.wait_for(1));
  EXPECT_EQ(got.values(), std::vector<int>{5});
}

TEST(RunLoopTest, RunsDueItemsInDueOrderOnlyOnceDue) {
  auto clock = std::make_shared<manual_clock>();
  schedulers::run_loop loop(clock);
  EXPECT_TRUE(loop.empty());
  auto worker = loop.get_scheduler().create_worker();
  std::vector<int> ran;
  const auto t0 = loop.now();
  worker.schedule(t0 + 20ms, [&] { ran.push_back(20); });
  worker.schedule(t0 + 10ms, [&] { ran.push_back(10); });
  worker.schedule(t0 + 10ms, [&] { ran.push_back(11); });  // same time: after the first
  EXPECT_EQ(loop.peek().when, t0 + 10ms);
  // A dispatch with nothing due leaves the queue as it is.
  loop.dispatch();  // not due yet
  EXPECT_TRUE(ran.empty());
  // Brings the clock exactly to the last due time, which counts as due. The loop below ends only
  // when the queue is empty, so an item still in the future would keep it spinning.
  clock->advance(20ms);
  while (!loop.empty()) loop.dispatch();
  EXPECT_EQ(ran, (std::vector<int>{10, 11, 20}));
}

TEST(RunLoopTest, WakeUpHookHearsOnlyOfNewEarliestItems) {
  auto clock = std::make_shared<manual_clock>();
  schedulers::run_loop loop(clock);
  std::vector<schedulers::time_point> wake_ups;
  // Set before anything is scheduled, so that it also hears of the first item. Nothing is
  // dispatched, so each new item is compared with all the earlier ones.
  loop.set_notify_earlier_wakeup([&](schedulers::time_point t) { wake_ups.push_back(t); });
  auto worker = loop.get_scheduler().create_worker();
  const auto t0 = loop.now();
  worker.schedule(t0 + 500ms, [] {});  // into an empty queue
  worker.schedule(t0 + 900ms, [] {});  // later than the earliest
  worker.schedule(t0 + 100ms, [] {});  // earlier
  worker.schedule(t0 + 100ms, [] {});  // as early, but not earlier
  EXPECT_EQ(wake_ups, (std::vector<schedulers::time_point>{t0 + 500ms, t0 + 100ms}));
}

// An item that dispatches again (a nested event loop) is off the queue already.
TEST(RunLoopTest, NestedDispatchRunsTheNextItemAndNoItemTwice) {
  schedulers::run_loop loop;
  auto worker = loop.get_scheduler().create_worker();
  std::vector<std::string> ran;
  // The inner loop runs "next" while this item is still on the stack, which puts "outer done"
  // last. Were this item still queued, the inner loop would start it again.
  worker.schedule([&] {
    ran.push_back("outer");
    while (!loop.empty()) loop.dispatch();
    ran.push_back("outer done");
  });
  worker.schedule([&] { ran.push_back("next"); });
  while (!loop.empty()) loop.dispatch();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "next", "outer done"}));
}

TEST(RunLoopTest, DropsItemsOfEndedLifetimesAndOnDestruction) {
  // Each queued lambda holds a copy of this pointer, so the use count shows whether the lambdas
  // still exist and the value shows whether one ran.
  auto ran = std::make_shared<int>(0);
  composite_subscription lifetime;
  {
    schedulers::run_loop loop;
    auto ended = loop.get_scheduler().create_worker(lifetime);
    ended.schedule([ran] { ++*ran; });
    lifetime.unsubscribe();
    // The ended item is still taken off the queue by a dispatch, but without being run.
    loop.dispatch();
    EXPECT_TRUE(loop.empty());
    // Belongs to a live worker and is never dispatched, so it is still queued when the loop is
    // destroyed at the end of the scope.
    loop.get_scheduler().create_worker().schedule([ran] { ++*ran; });
  }
  EXPECT_EQ(*ran, 0);
  EXPECT_EQ(ran.use_count(), 1);  // the dropped items are released
}

}  // namespace
}  // namespace rxcpp
