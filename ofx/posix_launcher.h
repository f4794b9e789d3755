#pragma once

#include "ofx/launcher_protocol.h"

namespace vantrell::platform::posix {

// Starts the program with posix_spawn, never through a shell and without a path search:
// argv[0] is the path, descriptors above 2 are closed in the child, whose signal mask is
// empty and whose signals have their default actions.
class Launcher : public LauncherProtocol {
 public:
  Error set_path(const std::string& path) override;
  // The argument text becomes, per element, a blank and the element in double quotes,
  // nothing escaped; the elements themselves are the child's argv after the path.
  void set_arguments(const std::vector<std::string>& arguments) override;
  // Always waits for the program to end, without a time-out and whatever the flag says:
  // the calling thread is blocked for as long as the program runs. The finish callback runs
  // on that thread before the return. A failed start gives 500 "Vantrell error:
  // CreateProcess failed for <path><argument text>".
  Error launch(bool wait) override;
  void set_finish_callback(FinishCallback callback) override;
  // -1: the exit status is not kept.
  std::int32_t get_status() const override { return status_; }
  void set_environment(Environment entries) override;

  const std::string& get_path() const noexcept { return executable_path_; }
  const std::string& get_argument_text() const noexcept { return argument_text_; }

 private:
  std::string executable_path_;
  std::string argument_text_;
  std::vector<std::string> arguments_;
  std::int32_t status_ = -1;
  FinishCallback finish_callback_;
  Environment environment_;
};

}  // namespace vantrell::platform::posix

namespace vantrell::platform::impl {

// This build's platform launcher.
class Launcher final : public posix::Launcher {};

}  // namespace vantrell::platform::impl
