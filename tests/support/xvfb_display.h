#pragma once

#include <sys/types.h>

#include <string>

namespace vantrell::testing {

// An Xvfb server of this process (screen 0 1280x1024x24, no TCP), started through
// posix_spawn; it reports its display number on a pipe. The destructor ends it by its pid.
class XvfbDisplay {
 public:
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // ":<number>", or empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace vantrell::testing
