#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ofx/plugin.h"
#include "ofx/processor.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofx::testing {

// What the test plug-in's frame context writes into the State at every frame update.
struct FrameValues {
  std::atomic<bool> enabled{false};
  std::atomic<int> updates{0};
};

// The build's Plugin in a test factory, driven through the test host over an 8 x 6 source.
// The Input tool's context writes FrameValues into the State; everything else is the core's.
class RenderTest : public ::testing::Test {
 public:
  static FrameValues& frame();

 protected:
  void SetUp() override;
  void TearDown() override;

  // A new instance whose "precisionComputation" defaults to the choice, with or without
  // "vignettePosition" and "vignettePositionInteraction".
  void create(const std::string& precision = "normal", bool vignette = true);
  void release();
  // A request for a NaN-filled output.
  static ofxhost::RenderRequest request(ofxhost::ImageMode mode);
  // Renders with a NaN-filled output; the host's answer.
  OfxStatus render(ofxhost::ImageMode mode = ofxhost::ImageMode::HostMemory,
                   std::optional<OfxRectI> window = std::nullopt);
  std::vector<float> output_values();
  std::vector<float> source_values();
  // Whether every output value is NaN, as the host made it.
  bool output_untouched();
  void set_output_format(const std::string& depth, const std::string& components);

  ofxhost::Host host;
  std::unique_ptr<ofxhost::Plugin> plugin;
  std::unique_ptr<ofxhost::Instance> instance;
  std::shared_ptr<ofxhost::HostImage> source;
};

}  // namespace vantrell::ofx::testing
