// The program launcher, starting the stand-in program.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/error_text.h"
#include "ofx/launcher.h"
#include "ofx/posix_launcher.h"
#include "tests/companion/standin_record.h"
#include "tests/support/temp_folder.h"

namespace vantrell::platform {
namespace {

using nlohmann::json;

struct Finish {
  int calls = 0;
  std::int32_t pid = 0, code = 0;
  std::thread::id thread;
  bool program_ended = false;  // the stand-in's record was there when the callback ran
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("QT_SCALE_FACTOR");
    ::unsetenv(testing::kStandinSleepMs);
    ::setenv(testing::kStandinRecord, record_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv(testing::kStandinRecord);
    ::unsetenv(testing::kStandinSleepMs);
  }

  // A launcher of the path whose callback fills finish_.
  std::unique_ptr<Launcher> launcher(const std::string& path, const std::vector<std::string>& arguments = {}) {
    auto launcher = std::make_unique<Launcher>();
    EXPECT_FALSE(launcher->set_path(path));
    launcher->set_arguments(arguments);
    // The lambda writes into the fixture, so the launcher must not run once the fixture is gone.
    launcher->set_finish_callback([this](std::int32_t pid, std::int32_t code) {
      ++finish_.calls;
      finish_.pid = pid, finish_.code = code;
      finish_.thread = std::this_thread::get_id();
      finish_.program_ended = std::filesystem::exists(record_);
    });
    return launcher;
  }

  // The record of the stand-in's one run.
  json only_record() const {
    // A gtest ASSERT cannot stand in a function that returns a value, so the count is only
    // expected, and an empty list gives a null json instead of reading front() of nothing.
    const auto records = testing::read_standin_records(record_);
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? json() : records.front();
  }

  testing::TempFolder folder_;
  // Members are initialised in declaration order, so this must come after the folder it is built
  // from.
  const std::string record_ = folder_ / "record.jsonl";
  Finish finish_;
};

TEST(LauncherArgumentsTest, EachElementIsABlankAndTheElementInQuotesVerbatim) {
  // Quotes and backslashes inside an element are not escaped, so the text cannot be split back
  // into its elements.
  const struct {
    std::vector<std::string> arguments;
    std::string text;
  } cases[] = {
      {{"--container", "abc"}, R"( "--container" "abc")"},
      {{""}, R"( "")"},
      {{}, ""},
      {{"a b\"c", "\\"}, R"( "a b"c" "\")"},
  };
  posix::Launcher launcher;
  // The first case must replace this element rather than append to it, and the empty case must
  // clear the text of the case before.
  launcher.set_arguments({"replaced"});
  for (const auto& c : cases) {
    launcher.set_arguments(c.arguments);
    EXPECT_EQ(launcher.get_argument_text(), c.text);
  }
  EXPECT_EQ(posix::Launcher().get_argument_text().size(), 0u);
  launcher.set_arguments({"--container", "abc"});
  // Each element adds three characters to its own length: 11 + 3 for --container and 3 + 3 for abc
  // make 20.
  EXPECT_EQ(launcher.get_argument_text().size(), 20u);
  EXPECT_EQ(launcher.get_status(), -1);
}

TEST_F(LauncherTest, SetPathTakesAReadableFileAndKeepsThePathOtherwise) {
  const std::string readable = folder_ / "readable";
  std::ofstream(readable) << "x";
  posix::Launcher launcher;
  EXPECT_EQ(launcher.set_path(readable), Error());
  EXPECT_EQ(launcher.get_path(), readable);

  const Error missing = launcher.set_path(folder_ / "missing");
  EXPECT_EQ(missing, Error(602, ""));
  EXPECT_EQ(missing.message(), "Unknown error");
  EXPECT_EQ(launcher.get_path(), readable);
  EXPECT_EQ(Launcher().set_path(folder_ / "missing"), Error(602, ""));
}

TEST_F(LauncherTest, LaunchReturnsAfterTheProgramEndedAndTheCallbackRanHere) {
  ::setenv(testing::kStandinSleepMs, "200", 1);
  auto program = launcher(VANTRELL_STANDIN);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(program->launch(true), Error());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(finish_.calls, 1);
  EXPECT_GT(finish_.pid, 0);
  EXPECT_NE(finish_.pid, ::getpid());
  EXPECT_EQ(finish_.code, 0);
  EXPECT_EQ(finish_.thread, std::this_thread::get_id());
  EXPECT_TRUE(finish_.program_ended);
  EXPECT_EQ(only_record()["argv"], json::array({VANTRELL_STANDIN}));
  EXPECT_EQ(program->get_status(), -1);
}

TEST_F(LauncherTest, AFileThatIsNoProgramFailsToStart) {
  // execve refuses the first file for its missing execute bit and the second for its format.
  // Falling back to a shell for the second, as execvp does, would start it and fail the test.
  const struct {
    const char* name;
    std::string content;
    mode_t mode;
  } cases[] = {
      {"not-executable", "#!/bin/sh\necho started\n", 0644},
      {"not-a-program", "echo started\n", 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    finish_ = {};
    const std::string path = folder_ / c.name;
    // The temporary stream closes at the semicolon. A file still open for writing could be refused
    // as busy, which would hide the failure meant here.
    std::ofstream(path) << c.content;
    ::chmod(path.c_str(), c.mode);
    auto program = launcher(path, {"--a", "b c"});
    const Error error = program->launch(true);
    EXPECT_EQ(error.value(), 500);
    EXPECT_EQ(error.message(), "Vantrell error: CreateProcess failed for " + path + R"( "--a" "b c")");
    // A failed start also calls back once, with -1 in place of both the pid and the exit code.
    EXPECT_EQ(finish_.calls, 1);
    EXPECT_EQ(finish_.pid, -1);
    EXPECT_EQ(finish_.code, -1);
  }
}

TEST_F(LauncherTest, TheChildGetsItsArgumentsTheEntriesAndOnlyTheStandardDescriptors) {
  const std::string open_file = folder_ / "open";
  std::ofstream(open_file) << "x";
  const int inherited = ::open(open_file.c_str(), O_RDONLY);  // no close-on-exec
  ASSERT_GE(inherited, 3);
  // The child must see 1 whether this process has no value or has 2, and this process must keep
  // its own. SetUp clears the variable, so the unset round has to come first.
  for (const std::optional<std::string>& own : {std::optional<std::string>(), std::optional<std::string>("2")}) {
    SCOPED_TRACE(own.value_or("unset"));
    std::filesystem::remove(record_);
    if (own) ::setenv("QT_SCALE_FACTOR", own->c_str(), 1);
    auto program = launcher(VANTRELL_STANDIN, {"a b\"c", "", "--x"});
    program->set_environment({{"QT_SCALE_FACTOR", "1"}});
    EXPECT_EQ(program->launch(true), Error());

    const json record = only_record();
    EXPECT_EQ(record["argv"], json::array({VANTRELL_STANDIN, "a b\"c", "", "--x"}));
    EXPECT_EQ(record["qt_scale_factor"], "1");
    for (const auto& fd : record["descriptors"]) EXPECT_LE(fd.get<int>(), 2);
    const char* still = ::getenv("QT_SCALE_FACTOR");
    EXPECT_EQ(still ? std::optional<std::string>(still) : std::nullopt, own);
  }
  ::close(inherited);
}

TEST_F(LauncherTest, TheChildStartsWithNoSignalBlockedOrIgnored) {
  // A signal mask and ignored signals survive exec, unlike handlers, so the launcher has to reset
  // both for the child.
  sigset_t block, previous_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR2);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &block, &previous_mask), 0);
  const auto previous_hup = ::signal(SIGHUP, SIG_IGN);

  EXPECT_EQ(launcher(VANTRELL_STANDIN)->launch(true), Error());
  ::signal(SIGHUP, previous_hup);
  ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);

  const json record = only_record();
  EXPECT_EQ(record["blocked_signals"], json::array());
  EXPECT_EQ(record["ignored_signals"], json::array());
}

volatile sig_atomic_t g_alarms = 0;

TEST_F(LauncherTest, WaitingGoesOnThroughInterruptedWaits) {
  struct sigaction on_alarm {}, previous {};
  on_alarm.sa_handler = [](int) { g_alarms = g_alarms + 1; };  // no SA_RESTART: waitpid gets EINTR
  ASSERT_EQ(::sigaction(SIGALRM, &on_alarm, &previous), 0);
  // The first alarm comes after 10 ms and the next ones every 10 ms, so a 200 ms run is
  // interrupted many times. A forked child does not inherit the timer.
  const itimerval every_10ms{{0, 10000}, {0, 10000}}, off{};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every_10ms, nullptr), 0);
  ::setenv(testing::kStandinSleepMs, "200", 1);

  // The result is kept and checked later, so that the timer is stopped first and the old handler
  // put back second. In the other order a late alarm could meet the default action, which ends the
  // process.
  const Error result = launcher(VANTRELL_STANDIN)->launch(true);
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);

  EXPECT_EQ(result, Error());
  // Without at least one alarm the wait was not interrupted and the test would show nothing.
  EXPECT_GT(g_alarms, 0);
  EXPECT_EQ(finish_.calls, 1);
  EXPECT_GT(finish_.pid, 0);
  EXPECT_TRUE(finish_.program_ended);
}

}  // namespace
}  // namespace vantrell::platform
