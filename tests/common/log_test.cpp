/*
 * Checks how the log file's path is chosen from four environment variables. Each case sets or
 * clears all four, so nothing from the surrounding environment decides the result, and a scoped
 * object puts the old values back.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vantrell {
namespace {

// Sets or clears environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  // A null value removes the variable, while "" sets it to an empty text; the cases below need
  // both.
  void set(const char* name, const char* value) {
    remember(name);
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
    }
  }

 private:
  void remember(const char* name) {
    const char* old = std::getenv(name);
    // Copies the old value, since the pointer from getenv may not survive the setenv that follows.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LogPathTest, Rule) {
  // VANTRELL_LOGFILE gives the whole path; TEMP, TMP and TMPDIR, tried in that order, give just
  // the folder, and /tmp is the last resort. An empty variable counts as unset.
  struct Case {
    const char* logfile; const char* temp; const char* tmp; const char* tmpdir; const char* expected;
  } cases[] = {
      {"/x/log.txt", "/t", nullptr, nullptr, "/x/log.txt"},
      {nullptr, "/t", "/u", "/v", "/t/VantrellPluginLog.txt"},
      {nullptr, nullptr, "/u", "/v", "/u/VantrellPluginLog.txt"},
      {nullptr, nullptr, nullptr, "/v", "/v/VantrellPluginLog.txt"},
      {nullptr, nullptr, nullptr, nullptr, "/tmp/VantrellPluginLog.txt"},
      {"", "", "", "", "/tmp/VantrellPluginLog.txt"},
  };
  for (const auto& c : cases) {
    ScopedEnv env;
    env.set("VANTRELL_LOGFILE", c.logfile);
    env.set("TEMP", c.temp);
    env.set("TMP", c.tmp);
    env.set("TMPDIR", c.tmpdir);
    EXPECT_EQ(log_path(), c.expected);
  }
  log(1, " **** %s %d", "sink", 1);  // writes nothing
}

}  // namespace
}  // namespace vantrell
