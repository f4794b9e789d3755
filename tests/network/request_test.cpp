/*
 * Checks what the client sends, read back from the fake service's request log, which also records
 * whether each signature was valid. The tests cover the exact body and the running ids, the
 * signing of token requests, the refusal to send anything without a usable key, and the absence of
 * secrets from the output. Answers are scripted before the calls that use them, and the log is
 * read after the promises have settled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/common/profile/profile_info.h"
#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using FilmList = std::vector<common::profile::ProfileInfo>;

TEST_F(ServiceTest, RequestBodyIsCompactSortedAndIdsCountAcrossMethods) {
  // Signing in finds the token already stored and sends nothing, so the first list call gets id 0.
  auto c = signed_in_client();
  service_->script("get-film-profile-list", Answer::result(nlohmann::json::array()));
  service_->script("get-print-profile-list", Answer::result(nlohmann::json::array()));
  service_->script("set-user-info", Answer::result(true));
  ASSERT_TRUE(settle<FilmList>(c->get_film_profile_list()).value);
  ASSERT_TRUE(settle<FilmList>(c->get_print_profile_list()).value);
  ASSERT_TRUE(settle<std::shared_ptr<Client>>(c->set_user_info()).value);

  const auto requests = service_->requests();
  ASSERT_EQ(requests.size(), 3u);
  // The signature depends on keys made for this run, so it is taken from the request itself;
  // signature_valid tells below whether it is right.
  const std::string signature = requests[0].params.at("signature").get<std::string>();
  // The body is compared as text, because comparing parsed JSON would not notice spaces or member
  // order. The id is a string, and members are sorted at both levels.
  EXPECT_EQ(requests[0].body,
            "{\"id\":\"0\",\"jsonrpc\":\"2.0\",\"method\":\"get-film-profile-list\",\"params\":"
            "{\"all\":true,\"cuid\":\"cuid-7f3a\",\"signature\":\"" +
                signature + "\"}}");
  EXPECT_EQ(requests[1].id, "1");
  EXPECT_EQ(requests[2].id, "2");
  // Comparing the whole object also catches a parameter too many. The signature is copied from the
  // request, so it cannot fail here and is checked separately.
  EXPECT_EQ(requests[2].params,
            (nlohmann::json{{"client-name", "Vantrell Film Ofx"},
                            {"client-version", "1110"},
                            {"cuid", kCuid},
                            {"full-name", "Ada Lovelace"},
                            {"name", "ada"},
                            {"signature", requests[2].params.at("signature")}}));
  // One token and cuid: one signature for every call.
  EXPECT_EQ(requests[1].params.at("signature"), signature);
  EXPECT_EQ(requests[2].params.at("signature"), signature);
  for (const auto& request : requests) EXPECT_TRUE(request.signature_valid) << request.method;
}

TEST_F(ServiceTest, EachTokenRequestSignsAFreshDigestUnderTheServiceKey) {
  service_->script("get-auth-token", Answer::result("token-1"));
  auto c = client();
  ASSERT_TRUE(settle<std::shared_ptr<Client>>(c->login(false)).value);
  // With the token still stored, the second login would resolve without a request and the log
  // would hold one entry instead of two.
  ASSERT_TRUE(user_->set_setting(nullptr, platform::kAccessTokenKey) == Error());
  ASSERT_TRUE(settle<std::shared_ptr<Client>>(c->login(false)).value);

  const auto requests = service_->requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "get-auth-token");
    EXPECT_TRUE(request.signature_valid);
    EXPECT_EQ(request.params.at("api-access-token"), service_keys_.public_key);
  }
  // The cuid and keys are the same both times, so a fresh digest is what sets the two requests
  // apart.
  EXPECT_NE(requests[0].params.at("digest"), requests[1].params.at("digest"));
}

TEST_F(ServiceTest, MissingOrUndecodableIdentityKeySendsNothing) {
  for (const std::string key : {"", "not-a-key"}) {
    ASSERT_FALSE(user_->set_identity({kCuid, key, "ada", "Ada Lovelace"}));
    // Signing in still works with a bad identity key, since it sends nothing; the key is first
    // needed by the list call.
    auto c = signed_in_client();
    const auto outcome = settle<FilmList>(c->get_film_profile_list());
    ASSERT_TRUE(outcome.error) << key;
    EXPECT_EQ(*outcome.error, Error(500, "Signing key is missing"));
  }
  // The same for a token request under an empty service key.
  ASSERT_FALSE(user_->set_setting(nullptr, platform::kAccessTokenKey));
  // Token requests are signed with the service key, not the identity key. The key is handed over
  // when a client is made, so it has to be cleared before client() runs.
  service_keys_.private_key.clear();
  const auto login = settle<std::shared_ptr<Client>>(client()->login(false));
  ASSERT_TRUE(login.error);
  EXPECT_EQ(*login.error, Error(500, "Signing key is missing"));
  // Covers the list calls and the login alike: they were rejected before anything reached the
  // service.
  EXPECT_TRUE(service_->requests().empty());
}

}  // namespace
}  // namespace vantrell::network::testing

namespace vantrell::network::testing {
namespace {

TEST_F(ServiceTest, NoTokenDigestOrSignatureReachesTheOutput) {
  service_->script("get-auth-token", fake_service::Answer::result("token-secret"));
  service_->script("get-cuid-state", fake_service::Answer::result(false));
  service_->script("get-film-profile-list", {200, "{\"error\":{\"code\":9,\"message\":\"m\"}}"});
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // client() is not used here because it captures standard output itself and drops the text. That
  // would clash with the capture already running and hide what this test searches.
  auto c = make_client(service_->url(), user_, service_keys_.private_key, "Vantrell Film Ofx", 5);
  settle<std::shared_ptr<Client>>(c->login(false));
  service_->accept_token("token-secret");
  settle<std::shared_ptr<Client>>(c->login(true));
  const auto failed = settle<std::vector<common::profile::ProfileInfo>>(c->get_film_profile_list());
  // Both captures end before the first assertion, so that a failure can be printed.
  const std::string output =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(failed.error);
  std::vector<std::string> secrets = {"token-secret", service_keys_.private_key,
                                      identity_.private_key};
  for (const auto& request : service_->requests()) {
    secrets.push_back(request.params.at("signature").get<std::string>());
    if (request.params.contains("digest")) secrets.push_back(request.params.at("digest"));
  }
  // Three fixed secrets, four signatures from four requests, and a digest in two of them. The
  // count guards the search below: with a call missing, it would pass while covering less.
  ASSERT_EQ(secrets.size(), 3u + 4u + 2u);
  for (const auto& secret : secrets) {
    EXPECT_EQ(output.find(secret), std::string::npos);
    // The error's text is searched too, since a caller may print it.
    EXPECT_EQ(failed.error->message().find(secret), std::string::npos);
  }
}

}  // namespace
}  // namespace vantrell::network::testing
