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

// The Film chain on the first frame's State, grain off, for every frame: the frame pass draws
// new time-curve values and the grain new noise at every render, this repeats.
ProcessorSeams steady_film_seams();

// A w x h float RGBA image: a dim ramp with one bright spot, which the chain's glows spread.
std::shared_ptr<ofxhost::HostImage> spot_image(int width, int height);

// "on the host queue" or "in host memory", for traces.
const char* mode_name(ofxhost::ImageMode mode);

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
  // A new instance over a 64 x 48 spot image on the steady Film chain, enabled, rendered whole
  // in the mode: its output.
  std::vector<float> render_steady_whole(ofxhost::ImageMode mode);
  // How many output values differ from `expected` inside the window (clipped to the output)
  // plus how many outside it are not NaN.
  std::size_t window_mismatches(const std::vector<float>& expected, const OfxRectI& window);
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
