/*
 * Checks which service address a new client uses: the argument, or the environment variable
 * error_string when that holds text. One test reads the line make_client prints, the other makes a
 * call to see where it goes. Both unset the variable at the end, since it would affect later
 * clients in the same process.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

TEST_F(ServiceTest, AddressLineNamesTheUrlAndItsSource) {
  struct LineCase {
    // Empty and unset are separate cases with the same outcome: both fall back to the argument.
    std::optional<std::string> env;
    std::string url;
    const char* source;
  };
  const std::vector<LineCase> cases = {
      {"https://127.0.0.1:1/v1/api", "https://127.0.0.1:1/v1/api", "process env"},
      {"", "https://service.test/v1/api", "explicit argument"},
      {std::nullopt, "https://service.test/v1/api", "explicit argument"},
  };
  for (const auto& test : cases) {
    if (test.env)
      ::setenv("error_string", test.env->c_str(), 1);
    else
      ::unsetenv("error_string");
    ::testing::internal::CaptureStdout();
    // Only the printed line matters here, so the client is dropped at once and no request is made.
    make_client("https://service.test/v1/api", user_, service_keys_.private_key,
                "Vantrell Film Ofx", 60);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[user-profile] vantrelld api url (env=error_string): " + test.url +
                  " [source: " + test.source + "]\n");
  }
  ::unsetenv("error_string");
}

TEST_F(ServiceTest, OverrideAddressIsTheOneCalled) {
  ::setenv("error_string", service_->url().c_str(), 1);
  service_->script("get-auth-token", fake_service::Answer::result("token-1"));
  // The name ends in .invalid, which is reserved and never resolves, so the login can succeed only
  // through the override. The variable is unset before the login, so the address must be fixed
  // when the client is made.
  auto c = client_for("https://unused.invalid/v1/api", user_);
  ::unsetenv("error_string");
  EXPECT_TRUE(settle<std::shared_ptr<Client>>(c->login(false)).value);
  EXPECT_EQ(service_->requests().size(), 1u);
}

}  // namespace
}  // namespace vantrell::network::testing
