/*
 * Checks that fail_with ends a promise chain by turning its rejection into one Error. An Error
 * passes unchanged, an exception becomes code 400 with its what() text, and a plain value or
 * nothing at all gives code 400 with a fixed message.
 */
#include "fetcher/chain_end.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "promise/settled.h"

namespace vantrell::platform::fetcher {
namespace {

std::vector<Error> failures_of(promise::Promise chain) {
  std::vector<Error> seen;
  // The list is returned right after this call, so the chain must already be settled and the
  // handler has to run inside it; it refers to a local.
  fail_with(chain, [&seen](const Error& e) { seen.push_back(e); });
  return seen;
}

TEST(ChainEndTest, EveryRejectionReachesTheHandlerAsOneError) {
  struct Case {
    const char* name;
    promise::Promise chain;
    Error expected;
  };
  const std::vector<Case> cases = {
      {"an Error", promise::reject(Error(7, "seven")), Error(7, "seven")},
      {"an exception",
       promise::makePromise([](promise::Defer&) { throw std::runtime_error("reader broke"); }),
       Error(400, "reader broke")},
      {"a thrown step",
       promise::resolve(1).then([](int) { throw std::out_of_range("key 'id' not found"); }),
       Error(400, "key 'id' not found")},
      {"no exception", promise::reject(42), Error(400, "Unexpected rejection")},
      {"nothing", promise::reject(), Error(400, "Unexpected rejection")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(failures_of(test.chain), std::vector<Error>{test.expected});
  }
}

TEST(ChainEndTest, AResolvedChainCallsNoHandler) {
  EXPECT_TRUE(failures_of(promise::resolve(std::string("token"))).empty());
}

}  // namespace
}  // namespace vantrell::platform::fetcher
