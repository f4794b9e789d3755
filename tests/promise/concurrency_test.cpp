/*
 * Puts promise chains under use from several threads: attaching while a step runs, settling on
 * another thread, and two chains merging into one another. Steps write to plain vectors without a
 * lock, which works only as long as a chain runs its steps one at a time; InStep turns a breach of
 * that into a test failure. Threads that settle a chain are joined before the results are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "promise/promise.h"
#include "promise/settled.h"
#include "tests/promise/pending.h"

namespace promise::testing {
namespace {

// Fails when two steps of one chain run at once.
class InStep {
 public:
  // The exchange sets the flag and reads its old value in one atomic action, so of two overlapping
  // steps the second is sure to find it set.
  void enter() { EXPECT_FALSE(flag_.exchange(true)) << "two steps at once"; }
  void leave() { flag_ = false; }

 private:
  std::atomic<bool> flag_{false};
};

TEST(PromiseConcurrencyTest, StepsAttachedDuringAStepRunAfterItOnce) {
  InStep in_step;
  std::vector<std::string> order;
  std::vector<std::thread::id> threads;
  const auto step = [&](const char* name) {
    return [&, name](int v) {
      in_step.enter();
      order.push_back(name + std::string(" ") + std::to_string(v));
      threads.push_back(std::this_thread::get_id());
      in_step.leave();
      return v + 1;
    };
  };
  Pending chain;
  Promise& p = chain.promise;
  p.then([&](int v) {
    in_step.enter();
    // Attaching must queue the step, not run it here: a nested run would enter in_step a second
    // time and log ahead of "first 1".
    p.then(step("from the step"));
    // The other thread's attach returns while this step still runs.
    std::thread([&] { p.then(step("from another thread")); }).join();
    order.push_back("first " + std::to_string(v));
    in_step.leave();
    return v + 1;
  });
  chain.defer->resolve(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first 1", "from the step 2", "from another thread 3"}));
  // Two entries, since the first step records no thread. The step attached by the other thread
  // also runs here, where resolve is draining the chain.
  EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(PromiseConcurrencyTest, AMergedChainGoesOnOnTheThreadThatSettlesItsPromise) {
  std::vector<std::string> log;
  std::vector<std::thread::id> threads;
  const auto note = [&](const std::string& line) {
    log.push_back(line);
    threads.push_back(std::this_thread::get_id());
  };
  Pending inner;
  inner.promise.then([&](int w) {
    note("direct " + std::to_string(w));
    return w;
  });
  Promise outer = resolve();
  outer.then([q = inner.promise] { return q; }).then([&](int w) {
    note("after " + std::to_string(w));
  });
  EXPECT_TRUE(log.empty());
  std::thread settler([&] { inner.defer->resolve(9); });
  // Taken before join, after which the thread object no longer has an id.
  const std::thread::id settler_id = settler.get_id();
  settler.join();
  EXPECT_EQ(log, (std::vector<std::string>{"direct 9", "after 9"}));
  EXPECT_EQ(threads, (std::vector<std::thread::id>(2, settler_id)));
}

TEST(PromiseConcurrencyTest, ThreadsSettlingAndAttachingToOneChain) {
  constexpr int kThreads = 4;
  constexpr int kSteps = 40;
  for (int round = 0; round < 10; ++round) {
    InStep in_step;
    // Starts at -1 so that step 0 passes the strict comparison below.
    std::vector<int> last_step(kThreads, -1);
    Pending chain;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int s = 0; s < kSteps; ++s) {
          // Every third step returns a promise, so the chain also moves between holders.
          chain.promise.then([&, t, s](int v) -> any {
            in_step.enter();
            EXPECT_LT(last_step[t], s) << "thread " << t << " out of order";
            last_step[t] = s;
            in_step.leave();
            if (s % 3 == 0) return resolve(v + 1);
            return v + 1;
          });
          // The settling thread changes with the round, e.g. thread 1 in round 5. It resolves
          // after attaching its step 20, so some steps are queued beforehand and others meet a
          // settled chain.
          if (t == round % kThreads && s == kSteps / 2) chain.defer->resolve(0);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    int final_value = -1;
    chain.promise.then([&final_value](int v) { final_value = v; });
    // The chain starts at 0 and each step adds one, so 4 * 40 steps give 160; a lost or repeated
    // step would change the sum.
    EXPECT_EQ(final_value, kThreads * kSteps);
    EXPECT_EQ(last_step, std::vector<int>(kThreads, kSteps - 1));
  }
}

TEST(PromiseConcurrencyTest, TwoChainsReturningEachOtherFinishRejected) {
  Pending a;
  Pending b;
  // Holds each step until the other has started, so both chains are mid-step when they return each
  // other. Settling both from one thread would block here for good.
  std::barrier both_in_step(2);
  a.promise.then([&both_in_step, other = b.promise] {
    both_in_step.arrive_and_wait();
    return other;
  });
  b.promise.then([&both_in_step, other = a.promise] {
    both_in_step.arrive_and_wait();
    return other;
  });
  std::thread settle_a([&] { a.defer->resolve(); });
  std::thread settle_b([&] { b.defer->resolve(); });
  settle_a.join();
  settle_b.join();
  std::vector<std::string> reasons;
  for (Promise* p : {&a.promise, &b.promise}) {
    p->fail([&reasons](const std::logic_error& e) { reasons.emplace_back(e.what()); });
  }
  // One reason for two fail calls: the chains end up joined, and the first fail takes the
  // rejection.
  EXPECT_EQ(reasons, std::vector<std::string>{"a promise step returned its own chain"});
}

}  // namespace
}  // namespace promise::testing
