/*
 * Checks what happens when a rejected chain is dropped with nobody having handled the rejection.
 * Each release function builds a chain and lets it go while stderr is captured, so the report has
 * been written by the time the capture ends. Without a handler of its own, the process gets the
 * default report on stderr; ScopedHandler swaps in another for one block. The line numbers in the
 * expected texts are part of the output and must match exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/error.h"
#include "promise/promise.h"
#include "promise/settled.h"
#include "tests/promise/capture_stderr.h"

namespace promise::testing {
namespace {

const vantrell::Error kMissing(605, "missing");

// Sets the process-wide handler for one scope.
class ScopedHandler {
 public:
  explicit ScopedHandler(any handler) { PromiseHolder::setUncaughtExceptionHandler(std::move(handler)); }
  ScopedHandler(const ScopedHandler&) = delete;
  ScopedHandler& operator=(const ScopedHandler&) = delete;
  // An empty any brings back the default report. Leaving a handler set would leak it into later
  // tests, along with its references to locals that are gone.
  ~ScopedHandler() { PromiseHolder::setUncaughtExceptionHandler(any()); }
};

// An empty report means that the release must write nothing.
struct Case {
  const char* name;
  std::function<void()> release;  // makes a chain and drops it
  const char* report;
};

// A fail whose parameter type does not match leaves the rejection unhandled. The message is added
// for runtime_error and classes derived from it, such as overflow_error; an Error or a logic_error
// gets the line alone.
const Case kCases[] = {
    {"an Error nobody takes", [] { reject(kMissing).fail([](const std::runtime_error&) {}); },
     "onUncaughtException in line 438\n"},
    {"a step threw a runtime_error",
     [] { resolve(1).then([](int) { throw std::runtime_error("broken"); }); },
     "onUncaughtException in line 435, broken\n"},
    {"a step threw a class derived from runtime_error",
     [] { resolve().then([] { throw std::overflow_error("too big"); }); },
     "onUncaughtException in line 435, too big\n"},
    {"a producer threw a logic_error",
     [] { makePromise([](Defer&) { throw std::logic_error("wrong"); }); },
     "onUncaughtException in line 438\n"},
    {"a resolve step that does not fit", [] { resolve().then([](int) {}); },
     "onUncaughtException in line 438\n"},
    {"a handled rejection", [] { reject(kMissing).fail([](const vantrell::Error&) {}); }, ""},
    {"a chain released pending", [] { makePromise([](Defer&) {}).then([] {}); }, ""},
    {"a rejected holder merged away",
     [] { reject(kMissing).fail([] { return makePromise([](Defer&) {}); }); }, ""},
};

TEST(UncaughtRejectionTest, ARejectionNobodyHandledIsReportedOnRelease) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(captured_stderr(c.release), c.report);
  }
}

TEST(UncaughtRejectionTest, TheHandlerSetThroughTheSeamIsCalled) {
  const auto release_error = [] { reject(kMissing); };
  std::string seen;
  {
    // The handler receives a rejected promise and reads the reason by attaching fail, as a user of
    // the chain would.
    const ScopedHandler handler([&seen](Promise& p) {
      p.fail([&seen](const vantrell::Error& e) { seen = e.message(); });
    });
    EXPECT_EQ(captured_stderr(release_error), "");
  }
  EXPECT_EQ(seen, "missing");
  {
    // The rejected promise the report makes is not reported again.
    const ScopedHandler handler([](Promise&) {});
    EXPECT_EQ(captured_stderr(release_error), "");
  }
  {
    const ScopedHandler handler([](Promise&) { throw std::runtime_error("handler"); });
    // An exception from the handler does not escape the release; it is reported under a different
    // line number.
    EXPECT_EQ(captured_stderr(release_error), "onUncaughtException in line 455\n");
  }
  // All scopes have ended, so the default report is back.
  EXPECT_EQ(captured_stderr(release_error), "onUncaughtException in line 438\n");
}

TEST(UncaughtRejectionTest, TheReportRunsOnTheThreadThatDropsTheLastReference) {
  std::thread::id reported_on;
  const ScopedHandler handler([&reported_on](Promise& p) {
    reported_on = std::this_thread::get_id();
    // Handles the rejection inside the handler.
    p.fail([] {});
  });
  // Held through a pointer so that the other thread can destroy the last Promise with reset, while
  // this thread keeps none.
  auto last = std::make_unique<Promise>(reject(kMissing));
  std::thread releaser([&last] { last.reset(); });
  // Read before join, which clears the id.
  const std::thread::id releaser_id = releaser.get_id();
  releaser.join();
  EXPECT_EQ(reported_on, releaser_id);
}

TEST(UncaughtRejectionTest, TheDefaultHandlerIsOneValue) {
  const any* handler = PromiseHolder::getDefaultUncaughtExceptionHandler();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler, PromiseHolder::getDefaultUncaughtExceptionHandler());
  EXPECT_FALSE(handler->empty());
}

}  // namespace
}  // namespace promise::testing
