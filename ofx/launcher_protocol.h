#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/error.h"

namespace vantrell::platform {

// Called once per launch: with the process id and 0 after the program ended, with -1 and -1
// when it could not be started.
using FinishCallback = std::function<void(std::int32_t, std::int32_t)>;

// Variables that replace or add to the started program's copy of the environment.
using Environment = std::map<std::string, std::string>;

// Starts one external program and waits for it.
class LauncherProtocol {
 public:
  // Code 0 when the file may be read (the path is then stored); otherwise 602 without a
  // text, and the earlier path stays.
  virtual Error set_path(const std::string& path) = 0;
  // The program's arguments, after the path.
  virtual void set_arguments(const std::vector<std::string>& arguments) = 0;
  // Starts the program and returns once it has ended (code 0) or could not be started (500).
  virtual Error launch(bool wait) = 0;
  virtual void set_finish_callback(FinishCallback callback) = 0;
  virtual std::int32_t get_status() const = 0;
  virtual void set_environment(Environment entries) = 0;
  virtual ~LauncherProtocol() = default;
};

}  // namespace vantrell::platform
