/*
 * Checks what opening a container publishes and which step a running state starts with in
 * response. Opening makes an identity under the root folder, or reads back the one stored there,
 * and publishes the user or an error from a worker thread. The tests therefore collect events in
 * recorders and compare them after they settle. A state must be running before open for its first
 * step to be seen.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "crypto/keys.h"
#include "tests/fetcher/fetcher_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

TEST_F(StateTest, UnsafeContainerIdsPublishOneErrorAndMakeNoFolder) {
  record_steps({1, 11});
  state_->run(kFetchAll);
  for (const char* id : {"../x", "", "a/b"}) module_.open(id, "");
  const auto errors = settled(errors_, 3);
  ASSERT_EQ(errors.size(), 3u);
  for (const Error& e : errors) EXPECT_EQ(e, Error(400, "Invalid container id"));
  EXPECT_TRUE(actions_.values().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(StateTest, FirstOpenMakesAnIdentityThatASecondOpenKeeps) {
  const container_event first = open_and_wait(kContainerId, "");
  ASSERT_TRUE(first) << first.error().message();
  const User& user = *first->user;
  EXPECT_EQ(user.get_storage_root(), root());
  EXPECT_EQ(user.get_cuid().front(), 'c');
  EXPECT_GE(user.get_cuid().size(), 20u);
  // make_pair gives an empty pair for a text that is not a complete, consistent key, so this
  // checks more than presence.
  EXPECT_FALSE(ed25519::keys::make_pair(user.get_private_key(), [](std::error_code&) {}).empty());
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(user.get_user_name(), entry->pw_name);
  struct stat st {};
  ASSERT_EQ(::stat((root() + "/" + kIdentityFile).c_str(), &st), 0);
  // The mask drops the file type bits; 0600 gives group and others no access to the identity.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const container_event second = open_and_wait(kContainerId, "");
  ASSERT_TRUE(second);
  // A different User object means the equal id and key below come from what the first open stored,
  // not from a shared object.
  EXPECT_NE(second->user, first->user);
  EXPECT_EQ(second->user->get_cuid(), user.get_cuid());
  EXPECT_EQ(second->user->get_private_key(), user.get_private_key());
}

TEST_F(StateTest, ContainerIsPublishedOnAWorkerThread) {
  recorder<container_event> published;
  module_.containers().subscribe([&](const container_event& e) { published.add(e); });
  module_.open(kContainerId, "");
  ASSERT_TRUE(published.wait_for(1));
  EXPECT_NE(published.threads().front(), std::this_thread::get_id());
}

TEST_F(StateTest, DownloadModeTwoAsAnIntegerStartsTheBundleElseSignIn) {
  struct Case {
    const char* name;
    std::optional<nlohmann::json> mode;
    std::int32_t first;
  };
  // Only an integer 2, signed or unsigned, selects the bundle (11). A float of equal value, the
  // text "2", null and a missing setting fall back to sign-in (1).
  const std::vector<Case> cases = {
      {"2", 2, 11},
      {"2u", 2u, 11},
      {"-2", -2, 1},
      {"2.0", 2.0, 1},
      {"\"2\"", "2", 1},
      {"null", nullptr, 1},
      {"missing", std::nullopt, 1},
      {"3", 3, 1},
  };
  int n = 0;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case has its own root, c0, c1 and so on, so a stored mode cannot reach the next case.
    const std::string root_path = folder_ / ("c" + std::to_string(n++));
    if (test.mode) {
      auto user = User::open(kContainerId, {.root_path = root_path});
      ASSERT_TRUE(user);
      ASSERT_FALSE((*user)->set_setting(*test.mode, kDownloadModeKey));
    }
    recorder<action_t> actions;
    state s(module_.containers());
    // Empty steps post nothing further, which leaves the first action as the whole list.
    for (std::int32_t kind : {1, 11}) s.install_step(kind, [](const state&) {});
    s.action_stream.get_observable().subscribe([&](const action_t& a) { actions.add(a); });
    s.run(kFetchAll);
    module_.open(kContainerId, root_path);
    EXPECT_EQ(settled(actions, 1), (std::vector<action_t>{{1, test.first, 0}}));
  }
}

TEST_F(StateTest, SignInWithoutManagersReportsOnceAndStopsTheRun) {
  state_->run(kFetchAll);
  state_->post_action(1, 0);
  // No container was opened, so sign-in has no managers. It reports on the error stream and posts
  // neither a finished nor a failed action.
  EXPECT_EQ(settled(errors_, 1),
            (std::vector<Error>{Error(500, "Update manager has been failed")}));
  EXPECT_EQ(actions_.values(), (std::vector<action_t>{{1, 1, 0}}));
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
