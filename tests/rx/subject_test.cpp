#include "rx/event_loop.h"
#include "rx/subject.h"
#include "tests/rx/rx_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace rxcpp {
namespace {

using vantrell::testing::recorder;

TEST(SubjectTest, EveryCurrentSubscriberGetsEachValueInSubscriptionOrder) {
  subjects::subject<int> s;
  std::vector<std::string> log;
  s.get_subscriber().on_next(0);  // nobody subscribed yet: reaches no one
  auto a = s.get_observable().subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
  s.get_observable().subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
  EXPECT_TRUE(s.has_observers());
  s.get_subscriber().on_next(1);
  a.unsubscribe();
  s.get_subscriber().on_next(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(SubjectTest, CompletionReachesCurrentAndLaterSubscribers) {
  subjects::subject<int> s;
  int completions = 0;
  s.get_observable().subscribe([](int) {}, [&] { ++completions; });
  s.get_subscriber().on_completed();
  EXPECT_FALSE(s.has_observers());
  s.get_subscriber().on_next(1);
  auto late = s.get_observable().subscribe([](int) { FAIL(); }, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(late.is_subscribed());
}

// A handler that publishes on its own subject gets the new value once it has returned,
// on the same thread, instead of deadlocking or running inside itself.
TEST(SubjectTest, HandlerPublishingOnItsOwnSubjectGetsTheValueAfterItReturns) {
  subjects::subject<int> s;
  std::vector<std::string> log;
  s.get_observable().subscribe([&](int v) {
    log.push_back("begin " + std::to_string(v));
    if (v < 3) s.get_subscriber().on_next(v + 1);
    log.push_back("end " + std::to_string(v));
  });
  s.get_subscriber().on_next(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2", "begin 3",
                                           "end 3"}));
}

struct stamped {
  int thread;
  int index;
};

// Four publishers at once: every value reaches the observe_on subscriber once, each
// publisher's values in its order, and the handler never runs on two threads at once.
TEST(SubjectConcurrencyTest, FourPublishersReachAnObserveOnSubscriberOnceAndInOrder) {
  constexpr int kThreads = 4;
  constexpr int kValues = 10000;
  subjects::subject<stamped> s;
  recorder<stamped> got;
  int in_handler = 0;  // not atomic: ThreadSanitizer reports overlapping handlers
  s.get_observable().observe_on(observe_on_event_loop()).subscribe([&](const stamped& v) {
    EXPECT_EQ(++in_handler, 1);
    got.add(v);
    --in_handler;
  });
  std::vector<std::thread> publishers;
  for (int t = 0; t < kThreads; ++t) {
    publishers.emplace_back([&s, t] {
      for (int i = 0; i < kValues; ++i) s.get_subscriber().on_next({t, i});
    });
  }
  for (auto& p : publishers) p.join();
  ASSERT_TRUE(got.wait_for(kThreads * kValues));
  std::vector<int> next(kThreads, 0);
  for (const stamped& v : got.values()) {
    ASSERT_EQ(v.index, next[v.thread]) << "publisher " << v.thread;
    ++next[v.thread];
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kValues));
  EXPECT_EQ(got.values().size(), std::size_t(kThreads * kValues));
}

// Publishers on several threads whose synchronous handlers also publish on the subject.
TEST(SubjectConcurrencyTest, HandlersPublishingFromSeveralThreadsDoNotDeadlock) {
  constexpr int kThreads = 4;
  constexpr int kValues = 2000;
  subjects::subject<int> s;
  std::atomic<int> echoes{0};
  for (int i = 0; i < 2; ++i) {
    s.get_observable().subscribe([&](int v) {
      if (v >= 0) {
        s.get_subscriber().on_next(-1);
      } else {
        ++echoes;
      }
    });
  }
  std::vector<std::thread> publishers;
  for (int t = 0; t < kThreads; ++t) {
    publishers.emplace_back([&s] {
      for (int i = 0; i < kValues; ++i) s.get_subscriber().on_next(i);
    });
  }
  for (auto& p : publishers) p.join();
  // Each value makes both handlers publish an echo, and each echo reaches both handlers.
  EXPECT_EQ(echoes.load(), kThreads * kValues * 2 * 2);
}

}  // namespace
}  // namespace rxcpp
