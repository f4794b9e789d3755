/*
 * Checks how a promise chain carries a value or an error through its steps. A scenario joins a
 * producer, which settles the chain through a Defer, with a list of steps and the expected log;
 * the steps write to a shared Log and a probe at the end records the final state. The same table
 * runs on a chain settled before its steps are attached and on one settled after, and both must
 * give the same text. Further tests cover null callbacks and how long a chain and its captures
 * live.
 */
#include "promise/promise.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/error.h"
#include "tests/promise/describe.h"
#include "tests/promise/pending.h"

namespace promise::testing {
namespace {

// The steps of the table; each notes what it was called with.
enum class Step {
  Then,
  ThenThrows,
  FailError,
  FailRuntime,
  Finally,
  FinallyInt,
  FinallyThrows,
  Plain,
  FailPlain
};

class Log {
 public:
  // The separator goes only between notes, so a whole order of calls can be compared as one
  // string.
  void note(const std::string& line) { text_ += (text_.empty() ? "" : " | ") + line; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The callbacks keep a reference to log, so it has to outlive the chain; the tests declare it
// before the promise, which destroys it later.
void attach(Promise& p, Step step, Log& log) {
  switch (step) {
    case Step::Then:
      p.then([&log](int v) {
        log.note("then " + std::to_string(v));
        return v + 1;
      });
      break;
    case Step::ThenThrows:
      p.then([&log](int v) {
        log.note("then-throws " + std::to_string(v));
        throw std::runtime_error("from then");
      });
      break;
    case Step::FailError:
      // A returned value turns the rejection into a resolved chain. The next step gets 1 from here
      // and 2 from FailRuntime, which tells the two apart.
      p.fail([&log](const vantrell::Error& error) {
        log.note("fail-error " + std::to_string(error.value()) + " " + error.message());
        return 1;
      });
      break;
    case Step::FailRuntime:
      p.fail([&log](const std::runtime_error& error) {
        log.note(std::string("fail-runtime ") + error.what());
        return 2;
      });
      break;
    case Step::Finally:
      // Taking const any& fits a value and an error alike. The chain keeps its state and value
      // although this callback returns nothing; only a throw replaces them.
      p.finally([&log](const any& v) { log.note("finally " + describe(v)); });
      break;
    case Step::FinallyInt:
      p.finally([&log](int v) { log.note("finally-int " + std::to_string(v)); });
      break;
    case Step::FinallyThrows:
      p.finally([&log](const any& v) {
        log.note("finally-throws " + describe(v));
        throw std::runtime_error("from finally");
      });
      break;
    case Step::Plain:
      // Returns nothing, so the chain goes on with an empty value, which a following int step
      // cannot take.
      p.then([&log] { log.note("plain"); });
      break;
    case Step::FailPlain:
      p.fail([&log] { log.note("fail-plain"); });
      break;
  }
}

// The chain's final state and value, as a last step sees them (a one-element list as its
// element).
void attach_probe(Promise& p, Log& log) {
  p.then([&log](const any& v) { log.note("resolved " + describe(v)); },
         [&log](const any& v) { log.note("rejected " + describe(v)); });
}

using Producer = std::function<void(Defer&)>;

// Objects in this file are initialized in the order written, so this error and the producers must
// stay above kScenarios, which copies the producers.
const vantrell::Error kMissing(605, "missing");

const Producer kValue = [](Defer& d) { d.resolve(7); };
const Producer kError = [](Defer& d) { d.reject(kMissing); };
const Producer kThrows = [](Defer&) { throw std::runtime_error("boom"); };
const Producer kThrowsError = [](Defer&) { throw kMissing; };
// This producer and the two after it settle the chain and then try again; the first outcome must
// stand.
const Producer kValueThenError = [](Defer& d) {
  d.resolve(7);
  d.reject(kMissing);
};
const Producer kErrorThenValue = [](Defer& d) {
  d.reject(kMissing);
  d.resolve(7);
};
const Producer kValueThenThrows = [](Defer& d) {
  d.resolve(7);
  throw std::runtime_error("late");
};

struct Scenario {
  const char* name;
  Producer producer;
  std::vector<Step> steps;
  const char* log;
};

using S = Step;
// In the row with a fail that does not fit, error 605 passes Then and Plain, FailRuntime does not
// match it, FailError takes it and returns 1, and the last Then makes 2 of that. A step that is
// passed over writes nothing, so its absence from the log is part of the check. An int step that
// meets an empty value is not run either, and its bad_any_cast becomes the rejection.
const Scenario kScenarios[] = {
    {"each step gets the one before's result", kValue, {S::Then, S::Then},
     "then 7 | then 8 | resolved int 9"},
    {"a value passes fail steps", kValue, {S::FailError, S::FailRuntime, S::FailPlain, S::Then},
     "then 7 | resolved int 8"},
    {"an error passes then steps and a fail that does not fit", kError,
     {S::Then, S::Plain, S::FailRuntime, S::FailError, S::Then},
     "fail-error 605 missing | then 1 | resolved int 2"},
    {"an error nobody takes", kError, {S::Then, S::FailRuntime}, "rejected Error 605"},
    {"a throwing producer", kThrows, {S::FailError, S::FailRuntime, S::Then},
     "fail-runtime boom | then 2 | resolved int 3"},
    {"a producer throwing an Error", kThrowsError, {S::FailRuntime, S::FailError},
     "fail-error 605 missing | resolved int 1"},
    {"a producer's throw nobody takes", kThrows, {}, "rejected exception std::runtime_error boom"},
    {"a throwing then reaches the next fail", kValue,
     {S::ThenThrows, S::Then, S::FailError, S::FailRuntime},
     "then-throws 7 | fail-runtime from then | resolved int 2"},
    {"finally keeps a value", kValue, {S::Finally, S::Then}, "finally int 7 | then 7 | resolved int 8"},
    {"finally keeps a rejection, as the error itself", kError, {S::Finally},
     "finally Error 605 | rejected Error 605"},
    {"after finally the error reaches fail", kError, {S::Finally, S::FailError},
     "finally Error 605 | fail-error 605 missing | resolved int 1"},
    {"a finally that does not fit is passed", kError, {S::FinallyInt, S::FailError},
     "fail-error 605 missing | resolved int 1"},
    {"a typed finally gets the value", kValue, {S::FinallyInt, S::Then},
     "finally-int 7 | then 7 | resolved int 8"},
    {"finally keeps a thrown reason", kThrows, {S::Finally, S::FailRuntime},
     "finally exception std::runtime_error boom | fail-runtime boom | resolved int 2"},
    {"a throwing finally rejects a value", kValue, {S::FinallyThrows, S::Then, S::FailRuntime},
     "finally-throws int 7 | fail-runtime from finally | resolved int 2"},
    {"a throwing finally replaces an error", kError,
     {S::FinallyThrows, S::FailError, S::FailRuntime},
     "finally-throws Error 605 | fail-runtime from finally | resolved int 2"},
    {"a step returning nothing, then a typed step", kValue, {S::Plain, S::Then},
     "plain | rejected exception bad_any_cast void -> int"},
    {"a parameterless fail takes an error", kError, {S::FailPlain, S::Then},
     "fail-plain | rejected exception bad_any_cast void -> int"},
    {"a parameterless fail takes a throw", kThrows, {S::FailPlain, S::Finally},
     "fail-plain | finally empty | resolved empty"},
    {"a reject after a resolve is ignored", kValueThenError, {S::FailError, S::Then},
     "then 7 | resolved int 8"},
    {"a resolve after a reject is ignored", kErrorThenValue, {S::Then, S::FailError},
     "fail-error 605 missing | resolved int 1"},
    {"a throw after a resolve is ignored", kValueThenThrows, {S::FailRuntime, S::Then},
     "then 7 | resolved int 8"},
};

// Each step attached by its own call on the same promise.
void attach_all(Promise& p, const Scenario& scenario, Log& log) {
  for (const Step step : scenario.steps) attach(p, step, log);
  // The probe must come last: it returns nothing, so later steps would no longer see the value.
  attach_probe(p, log);
}

TEST(ChainTest, ScenariosOnASettledChainRunAsTheyAreAttached) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    Log log;
    // The producer runs inside makePromise, so the chain is settled here and each attached step
    // runs at once. A throw from the producer becomes a rejection and does not leave the call.
    Promise p = makePromise(scenario.producer);
    attach_all(p, scenario, log);
    EXPECT_EQ(log.text(), scenario.log);
  }
}

TEST(ChainTest, ScenariosOnAPendingChainRunWhenItIsSettled) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    Log log;
    Pending chain;
    attach_all(chain.promise, scenario, log);
    EXPECT_EQ(log.text(), "");
    // The producer is called by hand, so the catch does what makePromise does with a throw. For
    // kValueThenThrows the chain already holds 7 and this reject is ignored.
    try {
      scenario.producer(*chain.defer);
    } catch (...) {
      chain.defer->reject(std::current_exception());
    }
    EXPECT_EQ(log.text(), scenario.log);
  }
}

TEST(ChainTest, StepsAttachToTheSamePromise) {
  Log log;
  Promise p = makePromise([](Defer& d) { d.resolve(1); });
  // The first step makes 2 of 1, fail is passed over, finally keeps the 2, and the last step notes
  // it.
  Promise& same = p.then([](int v) { return v + 1; })
                      .fail([] { return 0; })
                      .finally([] {})
                      .then([&log](int v) { log.note("then " + std::to_string(v)); });
  EXPECT_EQ(&same, &p);
  EXPECT_EQ(log.text(), "then 2");

  // A copy shares the chain, so steps added through either object run in order. They take no
  // parameter, since the step before left an empty value.
  Promise copy = p;
  copy.then([&log] { log.note("copy"); });
  p.then([&log] { log.note("original"); });
  EXPECT_EQ(log.text(), "then 2 | copy | original");
}

TEST(ChainTest, NullAndEmptyCallbacksAreSkipped) {
  Log log;
  Promise p = makePromise([](Defer& d) { d.resolve(3); });
  int (*no_function)(int) = nullptr;
  // A skipped callback must leave the value alone: if one ran as a step that returns nothing, the
  // 3 would be lost. The one real callback, [] {}, is on the rejected side and is not reached.
  p.then(nullptr, nullptr).then(any(), [] {}).fail(nullptr);
  p.then(no_function).then(std::function<int(int)>(), std::function<void()>());
  attach_probe(p, log);
  EXPECT_EQ(log.text(), "resolved int 3");
}

TEST(ChainLifetimeTest, AChainLivesWhileItsDeferDoes) {
  Log log;
  std::optional<Defer> later;
  // The temporary promise ends with this statement; from then on the copied Defer alone keeps the
  // chain and its step alive.
  makePromise([&](Defer& d) { later = d; }).then([&log](int v) { log.note(std::to_string(v)); });
  later->resolve(4);
  EXPECT_EQ(log.text(), "4");
}

TEST(ChainLifetimeTest, AMovedFromPromiseStillHoldsItsChain) {
  Promise p = makePromise([](Defer& d) { d.resolve(1); });
  // A move acts like a copy here: p keeps its hold on the chain, so the step below still runs.
  const Promise moved = std::move(p);
  int seen = 0;
  p.then([&seen](int v) { seen = v; });  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(seen, 1);
}

TEST(ChainLifetimeTest, AChainReleasedPendingRunsNoStep) {
  auto token = std::make_shared<int>();
  const std::weak_ptr<int> watch = token;
  bool ran = false;
  {
    // The producer keeps no Defer, so p is the sole owner and the chain is released at the end of
    // this block, together with the captured token.
    Promise p = makePromise([](Defer&) {});
    p.then([&ran, token] { ran = true; }, [&ran] { ran = true; });
  }
  token.reset();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());
}

TEST(ChainLifetimeTest, AStepsCapturesAreReleasedOnceItHasRun) {
  auto resolved_capture = std::make_shared<int>();
  auto rejected_capture = std::make_shared<int>();
  const std::weak_ptr<int> watch_resolved = resolved_capture;
  const std::weak_ptr<int> watch_rejected = rejected_capture;
  Pending chain;
  chain.promise.then([resolved_capture] {}, [rejected_capture] {});
  // With the test's own references gone, only the captures in the chain keep the two objects
  // alive.
  resolved_capture.reset();
  rejected_capture.reset();
  EXPECT_FALSE(watch_resolved.expired());
  EXPECT_FALSE(watch_rejected.expired());
  chain.defer->resolve();
  // The chain is still in scope, so the release comes from settling it and not from its
  // destruction. The rejected callback never ran, but its capture is freed as well.
  EXPECT_TRUE(watch_resolved.expired());
  EXPECT_TRUE(watch_rejected.expired());
}

}  // namespace
}  // namespace promise::testing
