/*
 * Checks where a login gets its access token: from the container's settings or from the service.
 * The table covers each path by comparing the methods called, the token the client ends up with
 * and the token left in the settings. Two more tests cover a token of the wrong type and a
 * container that cannot store the new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using ClientPtr = std::shared_ptr<Client>;

// Keeps the order of the requests, so a table row also fixes that the state is asked before a new
// token.
std::vector<std::string> methods(const std::vector<fake_service::Recorded>& requests) {
  std::vector<std::string> names;
  for (const auto& request : requests) names.push_back(request.method);
  return names;
}

struct LoginCase {
  const char* name;
  nlohmann::json stored;  // null: no stored token
  // A full login asks the service about the stored token; otherwise the stored token is used
  // without any request.
  bool full;
  nlohmann::json state;  // the "get-cuid-state" result
  std::vector<std::string> methods;
  int code;  // 0: signed in with token
  const char* token;
};

TEST_F(ServiceTest, LoginTable) {
  const std::vector<LoginCase> cases = {
      {"no stored token", nullptr, false, nullptr, {"get-auth-token"}, 0, "token-new"},
      {"stored, not full", "token-old", false, nullptr, {}, 0, "token-old"},
      {"stored, accepted", "token-old", true, true, {"get-cuid-state"}, 0, "token-old"},
      {"stored, refused",
       "token-old",
       true,
       false,
       {"get-cuid-state", "get-auth-token"},
       0,
       "token-new"},
      {"state is a number", "token-old", true, 3, {"get-cuid-state"}, 400, nullptr},
      {"state is a text", "token-old", true, "x", {"get-cuid-state"}, 400, nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // A new service for each row drops the recorded requests and the scripted answers the previous
    // row left unused. The client is made afterwards, so it gets the new address.
    service_ = start_service(fake_service::issue_server(authority_, "IP:127.0.0.1"));
    service_->accept_token("token-old");
    service_->script("get-auth-token", Answer::result("token-new"));
    service_->script("get-cuid-state", Answer::result(test.state));
    // A null value clears the token that an earlier row stored; the call returns an error code, so
    // false means success.
    ASSERT_FALSE(user_->set_setting(test.stored, platform::kAccessTokenKey));
    auto c = client();
    const auto outcome = settle<ClientPtr>(c->login(test.full));
    EXPECT_EQ(methods(service_->requests()), test.methods);
    for (const auto& request : service_->requests()) EXPECT_TRUE(request.signature_valid);
    // A state that is neither true nor false is an error, not a refusal: no new token is
    // requested, and the client stays without one although "token-old" is stored.
    if (test.code != 0) {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->value(), test.code);
      EXPECT_TRUE(c->get_access_token().empty());
      continue;
    }
    ASSERT_TRUE(outcome.value);
    // Login resolves to the very client it was called on, not to a copy.
    EXPECT_EQ(*outcome.value, c);
    EXPECT_EQ(c->get_access_token(), test.token);
    EXPECT_EQ(*user_->get_setting(platform::kAccessTokenKey), test.token);
  }
}

TEST_F(ServiceTest, TokenThatIsNotTextRejectsWith400) {
  service_->script("get-auth-token", Answer::result(12));
  const auto outcome = settle<ClientPtr>(client()->login(false));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->value(), 400);
}

TEST_F(ServiceTest, ReadOnlyContainerStillUsesTheNewTokenForTheRun) {
  // Lets go of the fixture's writable container before the read-only one is opened.
  user_.reset();
  auto read_only = open_user({.root_path = folder_ / "root", .read_only = true});
  service_->script("get-auth-token", Answer::result("token-new"));
  auto c = client_for(service_->url(), read_only);
  ASSERT_TRUE(settle<ClientPtr>(c->login(false)).value);
  EXPECT_EQ(c->get_access_token(), "token-new");
  // The token could not be stored, yet the login above succeeded; it lasts only as long as this
  // client.
  EXPECT_FALSE(read_only->get_setting(platform::kAccessTokenKey));
}

}  // namespace
}  // namespace vantrell::network::testing
