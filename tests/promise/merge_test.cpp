/*
 * Covers steps that return a promise: the rest of the chain then waits for that promise and
 * continues with its value or rejection. The cases are a promise already settled, one still
 * pending, and the chain itself. The last test counts the owners moved by a merge through the
 * warning written to stderr.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/error.h"
#include "promise/promise.h"
#include "promise/settled.h"
#include "tests/promise/capture_stderr.h"
#include "tests/promise/pending.h"

namespace promise::testing {
namespace {

TEST(MergeTest, AStepReturningASettledPromiseContinuesAtOnce) {
  std::vector<std::string> log;
  Promise p = resolve(1);
  p.then([](int) { return resolve(5); }).then([&log](int v) { log.push_back(std::to_string(v)); });
  Promise q = resolve(1);
  // The returned rejection becomes the state of the chain, so the then after it is passed over and
  // fail receives the error.
  q.then([] { return reject(vantrell::Error(605, "gone")); })
      .then([&log] { log.push_back("skipped"); })
      .fail([&log](const vantrell::Error& e) { log.push_back(e.message()); });
  Promise r = reject(vantrell::Error(605, "gone"));
  r.fail([] { return resolve(6); }).then([&log](int v) { log.push_back(std::to_string(v)); });
  EXPECT_EQ(log, (std::vector<std::string>{"5", "gone", "6"}));
}

TEST(MergeTest, AStepReturningAPendingPromiseHoldsBackTheRest) {
  for (const bool settled_first : {true, false}) {
    SCOPED_TRACE(settled_first ? "chain settled first" : "steps attached first");
    std::vector<std::string> log;
    Pending inner;
    // Attached to the inner promise before the merge, so it logs ahead of "after". It returns w
    // because the next step receives its result, not the 9 passed to resolve.
    inner.promise.then([&log](int w) {
      log.push_back("direct " + std::to_string(w));
      return w;
    });
    Pending outer;
    if (settled_first) outer.defer->resolve(1);
    // With the chain settled first, this step runs inside then and the merge happens before
    // "after" is attached; otherwise both steps are queued and the merge happens during resolve.
    outer.promise.then([q = inner.promise] { return q; });
    outer.promise.then([&log](int w) { log.push_back("after " + std::to_string(w)); });
    if (!settled_first) outer.defer->resolve(1);
    EXPECT_TRUE(log.empty());
    inner.defer->resolve(9);
    EXPECT_EQ(log, (std::vector<std::string>{"direct 9", "after 9"}));
  }
}

TEST(MergeTest, AStepReturningItsOwnChainRejectsIt) {
  std::string reason;
  Pending chain;
  Promise& p = chain.promise;
  // Captures by reference, so the stored step does not itself hold a Promise to its own chain.
  p.then([&p] { return p; }).fail([&reason](const std::logic_error& e) { reason = e.what(); });
  chain.defer->resolve();
  EXPECT_EQ(reason, "a promise step returned its own chain");
}

// The warning a merge writes when it moves `owners` owners: a pending holder gains one
// owner from each chain merged into it, then is itself merged away.
std::string merge_of_owners(int owners) {
  return captured_stderr([owners] {
    Pending target;
    std::vector<Promise> merged;
    // Starts at 1 because the target already counts as one owner: for 101 the loop merges 100
    // chains.
    for (int i = 1; i < owners; ++i) {
      merged.push_back(resolve());
      // This chain is settled, so the step runs at once and merges it into the still pending
      // target. The vector keeps the merged promises alive, and so counted, until the final merge.
      merged.back().then([k = target.promise] { return k; });
    }
    // Returning another promise makes the target's own holder the one merged away once it is
    // resolved, which moves all the gathered owners together.
    target.promise.then([] { return resolve(); });
    target.defer->resolve();
  });
}

TEST(MergeTest, MovingMoreThanAHundredOwnersWarnsOnce) {
  // The limit lies between these two calls: 100 owners pass silently, 101 warn. Comparing the
  // whole output also rules out a second warning.
  EXPECT_EQ(merge_of_owners(100), "");
  EXPECT_EQ(merge_of_owners(101), "Maybe memory leak, too many promise owners: 101");
}

}  // namespace
}  // namespace promise::testing
