/*
 * Runs token requests and signed client calls from a container's account and user against a
 * scripted fake service. Each test queues the service's answers before it makes the call, then
 * settles the returned promise and looks at its outcome. The recorded requests show what was sent
 * and whether the signature held.
 */
#include <gtest/gtest.h>

#include "network/client.h"
#include "tests/fetcher/service_state_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

using fake_service::Answer;
using network::testing::settle;

TEST_F(ServiceStateTest, TokenRequestResolvesWithTheTokenOfASignInAtTheBaseUrl) {
  service_->script("get-auth-token", Answer::result("token-7"));
  const auto outcome = settle<std::string>(container_.account->request_token(base_url()));
  ASSERT_TRUE(outcome.value);
  EXPECT_EQ(*outcome.value, "token-7");
  ASSERT_EQ(service_->requests().size(), 1u);
  EXPECT_EQ(service_->requests().front().method, "get-auth-token");
  EXPECT_TRUE(service_->requests().front().signature_valid);
}

TEST_F(ServiceStateTest, TokenRequestRejectsWithTheSignInError) {
  // The HTTP status is 200, so the error object in the body alone makes this a failure; its code
  // and message become the Error.
  service_->script("get-auth-token", {200, R"({"error":{"code":7,"message":"no such cuid"}})", 0});
  const auto outcome = settle<std::string>(container_.account->request_token(base_url()));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(*outcome.error, Error(7, "no such cuid"));
}

// The identity the module made signs calls that the service checks under its public key.
TEST_F(ServiceStateTest, TheNewIdentitySignsCallsTheServiceVerifies) {
  service_->accept_token("token-1");
  // set_setting returns an error, so false means the token was stored; login needs it in place.
  ASSERT_FALSE(container_.user->set_setting("token-1", kAccessTokenKey));
  ::testing::internal::CaptureStdout();
  auto client = network::make_client(service_->url(), container_.user, service_keys_.private_key,
                                     kClientName, 5);
  ::testing::internal::GetCapturedStdout();
  service_->script("set-user-info", Answer::result(true));
  ASSERT_TRUE(settle<std::shared_ptr<network::Client>>(client->login(false)).value);
  ASSERT_TRUE(settle<std::shared_ptr<network::Client>>(client->set_user_info()).value);
  const auto requests = service_->requests();
  // login(false) left no request behind: with a stored token, set-user-info is the one call
  // recorded.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().method, "set-user-info");
  EXPECT_TRUE(requests.front().signature_valid);
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
