#pragma once

#include <memory>

#include "ofx/launcher_protocol.h"

namespace vantrell::platform {

// The launcher callers create: forwards every operation to this build's platform launcher.
class Launcher final : public LauncherProtocol {
 public:
  Launcher();

  Error set_path(const std::string& path) override;
  void set_arguments(const std::vector<std::string>& arguments) override;
  Error launch(bool wait) override;
  void set_finish_callback(FinishCallback callback) override;
  std::int32_t get_status() const override;
  void set_environment(Environment entries) override;

 private:
  std::unique_ptr<LauncherProtocol> launcher_;
};

}  // namespace vantrell::platform
