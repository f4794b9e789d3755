/*
 * Starts the fake service as a process of its own and checks it from outside: the address it
 * prints, its answers to a real client, the request log it leaves and its exit status. start() has
 * to come first, because it fills pid_ and first_line_, and the client's URL is built from that
 * line. TearDown() kills a process whose id is still in pid_, so a test that stops early leaves
 * none behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/network/child_process.h"
#include "tests/network/service_fixture.h"

extern char** environ;

namespace vantrell::network::testing {
namespace {

// The program started with posix_spawn on a scenario in the test folder; its first line read
// back through a pipe.
class ProgramTest : public ServiceTest {
 protected:
  void start(const nlohmann::json& scenario) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the child opens it.
    std::ofstream(folder_ / "scenario.json") << scenario.dump();
    int pipe_ends[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the duplicate made on its standard output
    // does not inherit the flag and stays open.
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    // argv points into these two strings, so they must live until the spawn has returned.
    const std::string scenario_path = folder_ / "scenario.json";
    const std::string folder = folder_.path();
    char* argv[] = {const_cast<char*>(VANTRELL_FAKE_SERVICE),
                    const_cast<char*>(scenario_path.c_str()), const_cast<char*>(folder.c_str()),
                    nullptr};
    ASSERT_EQ(::posix_spawn(&pid_, VANTRELL_FAKE_SERVICE, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    // Reads up to the newline. As the parent's write end is closed by now, a child that exits
    // without printing gives end of file, and the loop ends with an empty line instead of
    // blocking.
    char c = 0;
    while (::read(pipe_ends[0], &c, 1) == 1 && c != '\n') first_line_ += c;
    ::close(pipe_ends[0]);
  }

  // The exit status once the program has ended, waiting at most the given time; -1 when it
  // has not ended (it is then killed).
  int wait_exit(std::chrono::seconds limit) { return wait_for_exit(pid_, limit); }

  // Runs after a failed ASSERT too. The check of pid_ matters: with 0, kill() would signal the
  // test's own process group.
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ServiceTest::TearDown();
  }

  // Only public keys are passed on, which is enough to verify signatures. The film list is
  // answered with HTTP 500 and a result, which the client still takes as a success.
  nlohmann::json scenario(int seconds) const {
    return {{"identity_public_key", identity_.public_key},
            {"service_public_key", service_keys_.public_key},
            {"token", "token-9"},
            {"seconds", seconds},
            {"answers",
             {{"get-auth-token", {{{"result", "token-9"}}}},
              {"get-film-profile-list", {{{"status", 500}, {"body", "{\"result\":[]}"}}}}}}};
  }

  pid_t pid_ = 0;
  std::string first_line_;
};

TEST_F(ProgramTest, ServesTheScenarioAndEndsOnSigterm) {
  start(scenario(60));
  ASSERT_EQ(first_line_.rfind("https://127.0.0.1:", 0), 0u) << first_line_;
  ::setenv("VANTRELL_CA_BUNDLE", (folder_ / "ca.pem").c_str(), 1);
  // The fixture's in-process service is running as well; this URL sends the client to the child
  // instead.
  auto c = client_for(first_line_ + "/v1/api", user_);
  ASSERT_TRUE(settle<std::shared_ptr<Client>>(c->login(false)).value);
  EXPECT_EQ(c->get_access_token(), "token-9");
  EXPECT_TRUE(settle<std::vector<common::profile::ProfileInfo>>(c->get_film_profile_list()).value);

  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  EXPECT_EQ(wait_exit(std::chrono::seconds(10)), 0);
  // The log is read once the child has ended, so it is no longer being written.
  std::ifstream in(folder_ / "requests.json");
  const auto requests = nlohmann::json::parse(in);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "get-auth-token");
  EXPECT_EQ(requests[1]["method"], "get-film-profile-list");
  for (const auto& request : requests) EXPECT_EQ(request["signature_valid"], true);
}

TEST_F(ProgramTest, EndsByItselfAfterItsTimeLimit) {
  // No signal is sent, so an exit within ten seconds has to come from the one-second limit.
  start(scenario(1));
  ASSERT_FALSE(first_line_.empty());
  EXPECT_EQ(wait_exit(std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace vantrell::network::testing
