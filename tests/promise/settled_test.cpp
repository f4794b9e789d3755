/*
 * Checks promises that are settled from the start by resolve(...) and reject(...). Steps attached
 * to them run before then or fail returns, so the tests read the results on the next line without
 * waiting. The arguments are packed into one value: none gives an empty any, one is kept as it is,
 * and several become a list, from which a typed step takes the first entry.
 */
#include "promise/settled.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "tests/promise/describe.h"

namespace promise::testing {
namespace {

TEST(SettledTest, ResolveWithoutArgumentsRunsAParameterlessStepBeforeThenReturns) {
  bool ran = false;
  resolve().then([&ran] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(SettledTest, RejectWithAnErrorHandsFailACopyBeforeItReturns) {
  const vantrell::Error error(605, "File a could not be found or has no certain permissions");
  std::optional<vantrell::Error> received;
  reject(error).fail([&received](const vantrell::Error& e) { received = e; });
  // ASSERT rather than EXPECT, since the next line dereferences the optional.
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, error);
}

TEST(SettledTest, SettledValuesArePackedAsLists) {
  struct Row {
    const char* name;
    Promise promise;
    const char* value;  // as a step taking the whole value sees it
  };
  const std::vector<std::string> entries{"a", "b"};
  // A single any is passed on without another layer, so the list of 1 and 2 reads "[int 1, int 2]"
  // and not as a list within a list.
  Row rows[] = {
      {"no argument", resolve(), "empty"},
      {"one list of entries", resolve(entries), "strings a b"},
      {"two arguments", resolve(1, std::string("two")), "[int 1, string two]"},
      {"one any", resolve(any(std::vector<any>{any(1), any(2)})), "[int 1, int 2]"},
      {"a rejection with one any", reject(any(3)), "int 3"},
      {"a rejection with two arguments", reject(vantrell::Error(605, "x"), 4), "[Error 605, int 4]"},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string seen;
    const auto note = [&seen](const any& v) { seen = describe(v); };
    // The same function serves as resolve and reject step, so rows of both kinds go through one
    // check.
    row.promise.then(note, note);
    EXPECT_EQ(seen, row.value);
  }
}

TEST(SettledTest, StepsReceiveTheFirstArgumentOrTheListOfEntries) {
  std::vector<std::string> received;
  // A single vector argument arrives whole; its entries are not spread out as separate arguments
  // would be.
  resolve(std::vector<std::string>{"a", "b"}).then([&received](const std::vector<std::string>& list) {
    received = list;
  });
  EXPECT_EQ(received, (std::vector<std::string>{"a", "b"}));
  int first = 0;
  resolve(1, std::string("two")).then([&first](int v) { first = v; });
  EXPECT_EQ(first, 1);
}

TEST(SettledTest, AnEmptySettleReachingAStringStepRejectsWithBadAnyCast) {
  std::string reason;
  resolve()
      .then([](const std::string&) {})
      .fail([&reason](const any& v) { reason = describe(v); });
  // The step's own parameter type causes the failure: an empty value reports void as its type, and
  // the failed cast becomes a rejection that the later fail receives.
  EXPECT_EQ(reason, "exception bad_any_cast void -> string");
}

}  // namespace
}  // namespace promise::testing
