#pragma once

#include <cstdint>

#include "state/host_settings.h"

namespace vantrell::processor::testing {

// Sets the host settings the input list reads and restores the load defaults afterwards.
class ScopedHostSettings {
 public:
  ScopedHostSettings(std::int32_t host_color_mode, bool extra_spaces, bool camera_input) {
    set_host_color_mode(host_color_mode);
    set_extra_input_spaces_enabled(extra_spaces);
    set_camera_input_enabled(camera_input);
  }
  ~ScopedHostSettings() {
    set_host_color_mode(0);
    set_extra_input_spaces_enabled(false);
    set_camera_input_enabled(true);
  }
  ScopedHostSettings(const ScopedHostSettings&) = delete;
  ScopedHostSettings& operator=(const ScopedHostSettings&) = delete;
};

}  // namespace vantrell::processor::testing
