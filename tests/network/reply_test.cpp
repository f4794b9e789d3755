/*
 * Checks how the client turns a reply into a resolved or rejected promise, by scripting raw HTTP
 * bodies in the fake service and making real calls. One table runs many reply shapes through a
 * single method; the other sends the same empty object to several methods and compares the fixed
 * text of each. The handlers write into local variables, which relies on the promise being settled
 * by the time the call returns.
 */
#include "network/reply.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/common/profile/profile_info.h"
#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using FilmList = std::vector<common::profile::ProfileInfo>;

// A null message asks only for some non-empty text. Rows with code 0 use an empty string, which is
// not compared.
struct ReplyCase {
  const char* name;
  Answer answer;
  int code;  // 0: resolved with the one-element list of the result
  const char* message;
};

const nlohmann::json kFilm = {{"id", "f1"},        {"author", "a"}, {"caption", "c"},
                              {"maintainer", "m"}, {"revision", 2}, {"url", "https://x/f1"},
                              {"file_size", 10},   {"datetime", 5}};

std::string body(const nlohmann::json& document) { return document.dump(); }

TEST_F(ServiceTest, ReplyRuleTable) {
  const nlohmann::json result = nlohmann::json::array({kFilm});
  // The rows fix an order of rules. A result wins over an error member and over the HTTP status.
  // Without one, an error gives its own code, or 500 if it has none: HTTP 500 with code 17 rejects
  // with 17. A document with neither gives 602 and the method's text. Text that is not JSON, or an
  // error with a missing message or a code of the wrong type, gives 400.
  const std::vector<ReplyCase> cases = {
      {"result", {200, body({{"result", result}})}, 0, ""},
      {"both members",
       {200, body({{"error", {{"code", 7}, {"message", "no"}}}, {"result", result}})},
       0,
       ""},
      {"HTTP 500 with result", {500, body({{"result", result}})}, 0, ""},
      {"error with code",
       {200, body({{"error", {{"code", -40001}, {"message", "bad token"}}}})},
       -40001,
       "bad token"},
      {"HTTP 500 error", {500, body({{"error", {{"code", 17}, {"message", "down"}}}})}, 17, "down"},
      {"error without code", {200, body({{"error", {{"message", "no code"}}}})}, 500, "no code"},
      {"empty object", {200, "{}"}, 602, kListText},
      {"array", {200, "[]"}, 602, kListText},
      {"string", {200, "\"s\""}, 602, kListText},
      {"not JSON", {200, "<html>"}, 400, nullptr},
      {"text code", {200, body({{"error", {{"code", "7"}, {"message", "m"}}}})}, 400, nullptr},
      {"message missing", {200, body({{"error", {{"code", 7}}}})}, 400, nullptr},
  };
  // The service gives the answers in turn, one per call.
  for (const auto& test : cases) service_->script("get-film-profile-list", test.answer);
  // One client serves all rows, so a rejected call must not disturb the next one. Signing in uses
  // the stored token and takes none of the scripted answers.
  auto c = signed_in_client();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto outcome = settle<FilmList>(c->get_film_profile_list());
    if (test.code == 0) {
      ASSERT_TRUE(outcome.value);
      ASSERT_EQ(outcome.value->size(), 1u);
      EXPECT_EQ((*outcome.value)[0].id, "f1");
      continue;
    }
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->value(), test.code);
    if (test.message)
      EXPECT_EQ(outcome.error->message(), test.message);
    else
      EXPECT_FALSE(outcome.error->message().empty());
  }
}

TEST_F(ServiceTest, ReplyWithoutResultGivesTheMethodsFixedText) {
  struct MethodCase {
    const char* method;
    std::function<promise::Promise(Client&)> call;
    const char* text;
  };
  const std::vector<MethodCase> cases = {
      {"get-auth-token", [](Client& c) { return c.login(false); }, kAuthTokenText},
      {"get-cuid-state", [](Client& c) { return c.login(true); }, kCuidStateText},
      {"set-user-info", [](Client& c) { return c.set_user_info(); }, kUserInfoText},
      {"get-camera-references", [](Client& c) { return c.get_camera_references(); }, kListText},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.method);
    // login(false) asks for a token only when none is stored, so that row clears the setting with
    // a null value, while the others start with a token in place.
    const bool needs_token = std::string(test.method) != "get-auth-token";
    ASSERT_FALSE(user_->set_setting(needs_token ? nlohmann::json("token-1") : nlohmann::json(),
                                    platform::kAccessTokenKey));
    service_->script(test.method, {200, "{}"});
    // A new client for each row keeps sign-in state from carrying over.
    auto c = client();
    Error error;
    // If the promise resolved instead, error would keep its default value and the comparison would
    // fail as well.
    test.call(*c).fail([&error](const Error& e) { error = e; });
    EXPECT_EQ(error, Error(602, test.text));
  }
}

}  // namespace
}  // namespace vantrell::network::testing
