#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fetcher/container_module.h"
#include "fetcher/state.h"
#include "tests/rx/rx_test_support.h"
#include "tests/support/temp_folder.h"

namespace vantrell::platform::fetcher {
inline void PrintTo(const state::action_t& a, std::ostream* out) {
  *out << "{" << a.type << "," << a.kind << "," << a.value << "}";
}
}  // namespace vantrell::platform::fetcher

namespace vantrell::platform::fetcher::testing {

using action_t = state::action_t;
using vantrell::testing::recorder;

// Sets environment variables for its scope and restores what was there before.
class scoped_env {
 public:
  scoped_env() = default;
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;
  ~scoped_env() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = ::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A step that records its kind and thread.
struct step_run {
  std::int32_t kind;
  std::thread::id thread;
};

// A state over its own container module, with recorders on its action and error streams,
// the container root in a temporary folder and a bundle folder of its own (no settings file
// unless a test writes one).
class StateTest : public ::testing::Test {
 protected:
  static constexpr const char* kContainerId = "com.vantrell.fetcher.test";

  StateTest() {
    env_.set("VANTRELL_CONTAINER_ROOT", folder_ / "containers");
    env_.set("VANTRELL_BUNDLE_PATH", folder_ / "bundle");
    env_.set("VANTRELL_TEST_MODE_PROFILES", std::nullopt);
    env_.set("error_string", std::nullopt);
    state_->action_stream.get_observable().subscribe(
        [this](const action_t& a) { actions_.add(a); });
    state_->error_stream.get_observable().subscribe(
        [this](const state::error_t& e) { errors_.add(e.error); });
  }

  // Replaces the steps of the kinds by recording steps.
  void record_steps(std::initializer_list<std::int32_t> kinds) {
    for (std::int32_t kind : kinds) {
      state_->install_step(kind, [this, kind](const state&) {
        steps_.add({kind, std::this_thread::get_id()});
      });
    }
  }

  // What the module publishes for one open.
  container_event open_and_wait(const std::string& id, const std::string& root_path) {
    recorder<container_event> published;
    auto subscription =
        module_.containers().subscribe([&](const container_event& e) { published.add(e); });
    module_.open(id, root_path);
    const bool arrived = published.wait_for(1);
    subscription.unsubscribe();
    if (!arrived) return nonstd::make_unexpected(Error(-1, "nothing was published"));
    return published.values().front();
  }

  std::string root() const { return folder_ / "containers" + "/" + kContainerId; }

  // The recorded values once n have arrived and nothing more came for a while.
  template <class T>
  static std::vector<T> settled(const recorder<T>& r, std::size_t n) {
    EXPECT_TRUE(r.wait_for(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return r.values();
  }

  std::vector<std::int32_t> step_kinds(std::size_t n) const {
    std::vector<std::int32_t> kinds;
    for (const auto& run : settled(steps_, n)) kinds.push_back(run.kind);
    return kinds;
  }

  vantrell::testing::TempFolder folder_;
  scoped_env env_;
  recorder<action_t> actions_;
  recorder<Error> errors_;
  recorder<step_run> steps_;
  container_module module_;
  std::unique_ptr<state> state_ = std::make_unique<state>(module_.containers());
};

}  // namespace vantrell::platform::fetcher::testing
