#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ofx/interaction.h"
#include "tests/ofx/instance/recording_contexts.h"
#include "tests/ofx/test_effect.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofx::testing {

// How the next instance of the test plug-in is made: its tool mask, the default of
// "precisionComputation" (no such parameter when empty), and whether the companion programs
// are recorded or launched from the bundle.
struct InstanceConfig {
  std::uint32_t tool_mask = 0x139BF;
  std::optional<std::string> precision = "half";
  bool recording_companions = true;
};

// The test plug-in, linked into the test: an Interaction with recording contexts and
// recording companions, driven through the test host. The effect describes the common
// buttons, "grainEnabled" and, as configured, "precisionComputation"; render runs the frame
// update.
class InstanceTest : public InProcessPlugin {
 protected:
  void SetUp() override { Recorder::get().reset(); }
  void TearDown() override;

  // Loads and describes the plug-in and creates an instance (a test failure when any step
  // fails).
  void create(const InstanceConfig& config = {});
  // A change as the host reports it, inside begin and end; the change action's status.
  OfxStatus change(const std::string& name, const std::string& reason);
  void frame(double time);


 private:
  RecordingMakers makers_;
};

}  // namespace vantrell::ofx::testing
