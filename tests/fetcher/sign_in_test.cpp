/*
 * Runs a state against a fake service with scripted replies and compares the actions and errors it
 * publishes during sign-in. Replies and subscriptions are set up first, then run is called, and
 * opening the container sets the fetch going. A failed sign-in adds an action and an error, yet
 * the later steps are still started. The tests wait on a recorder for the expected number of
 * entries before they compare.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/private_files.h"
#include "fetcher/app_settings.h"
#include "tests/fetcher/service_state_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

using fake_service::Answer;

// The HTTP status stays 200 and the failure is in the body, for example
// {"error":{"code":7,"message":"no such cuid"}}, so the client has to look inside the reply to
// notice it.
Answer error_answer(int code, const char* message) {
  return {200, nlohmann::json{{"error", {{"code", code}, {"message", message}}}}.dump(), 0};
}

TEST_F(ServiceStateTest, SignInOutcomes) {
  struct Case {
    const char* name;
    Answer token;
    Answer user_info;
    std::optional<Error> error;
  };
  // The two token errors differ in outcome: code -40001 passes without a published error, while
  // code 7 is reported with its code and message unchanged.
  const std::vector<Case> cases = {
      {"success", Answer::result("token-1"), Answer::result(true), std::nullopt},
      {"refused without a box", error_answer(-40001, "declined"), Answer::result(true),
       std::nullopt},
      {"code 7", error_answer(7, "no such cuid"), Answer::result(true), Error(7, "no such cuid")},
      {"user information rejected", Answer::result("token-1"), error_answer(9, "bad name"),
       Error(9, "bad name")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    restart_service();
    service_->script("get-auth-token", test.token);
    service_->script("set-user-info", test.user_info);
    // The user outlives the loop, so a token left by one case would still be stored in the next.
    // Clearing it gives the cases the same start.
    ASSERT_FALSE(container_.user->set_setting(nullptr, kAccessTokenKey));
    // The recorders are declared before the state, so they are destroyed after it and the
    // references held by its subscriptions stay valid for its lifetime.
    recorder<action_t> actions;
    recorder<Error> errors;
    state s(module_.containers());
    // Empty functions replace the steps after sign-in. Their start actions {1, kind, 0} still show
    // up in the expected list, so these come from the state and not from the step.
    for (std::int32_t kind : {2, 3, 4}) s.install_step(kind, [](const state&) {});
    s.action_stream.get_observable().subscribe([&](const action_t& a) { actions.add(a); });
    s.error_stream.get_observable().subscribe(
        [&](const state::error_t& e) { errors.add(e.error); });
    s.run(kFetchAll);
    module_.open(kContainerId, "");
    // For code 7 this builds six entries: {1, 1, 0}, {3, 1, 0}, {2, 1, 0}, then the starts of
    // kinds 4, 2 and 3 in that order. Without an error {3, 1, 0} is left out and five remain.
    std::vector<action_t> expected = {{1, 1, 0}};
    if (test.error) expected.push_back({3, 1, 0});
    for (const action_t& a : {action_t{2, 1, 0}, {1, 4, 0}, {1, 2, 0}, {1, 3, 0}}) {
      expected.push_back(a);
    }
    EXPECT_EQ(settled(actions, expected.size()), expected);
    EXPECT_EQ(errors.values(), test.error ? std::vector<Error>{*test.error} : std::vector<Error>{});
  }
}

TEST_F(ServiceStateTest, SignInWithAReplyThatIsNotJsonReportsItsError) {
  service_->script("get-auth-token", {200, "not json", 0});
  record_steps({2, 3, 4});
  state_->run(kFetchCameras);
  module_.open(kContainerId, "");
  // With kFetchCameras kind 4 is the one further step expected, so four entries are enough here
  // although the stubs cover 2, 3 and 4.
  EXPECT_EQ(settled(actions_, 4),
            (std::vector<action_t>{{1, 1, 0}, {3, 1, 0}, {2, 1, 0}, {1, 4, 0}}));
  ASSERT_EQ(errors_.values().size(), 1u);
  EXPECT_EQ(errors_.values().front().value(), 400);
}

// A settings file that is refused is reported once, and the key it would have given is
// missing where sign-in uses it.
TEST_F(ServiceStateTest, RefusedSettingsFileThenSignInWithoutSigningKey) {
  env_.set(kServiceKeyVariable, std::nullopt);
  std::filesystem::create_directories(folder_ / "bundle/Contents/Resources");
  const std::string file = folder_ / "bundle/Contents/Resources/kavrinor.json";
  // The content is a usable key; mode 0666 is what gets the file refused.
  ASSERT_FALSE(write_file_atomically(
      file, nlohmann::json{{"service_key", service_keys_.private_key}}.dump(), 0666));
  record_steps({2, 3, 4});
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  // The refusal must come first and the signing error second, since the checks below go by index.
  const auto errors = settled(errors_, 2);
  const std::string output =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].value(), 400);
  EXPECT_NE(errors[0].message().find(file), std::string::npos);
  EXPECT_EQ(errors[1], Error(500, "Signing key is missing"));
  for (const auto& e : errors) {
    EXPECT_EQ(e.message().find(service_keys_.private_key), std::string::npos);
  }
  EXPECT_EQ(output.find(service_keys_.private_key), std::string::npos);
  EXPECT_EQ(output.find(container_.user->get_private_key()), std::string::npos);
  EXPECT_TRUE(service_->requests().empty());
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
