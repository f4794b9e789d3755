#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofx/interaction.h"
#include "ofx/support/ofx_support.h"
#include "tests/ofx/filter_plugin.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofx::testing {

// A test plug-in linked into the test, loaded, described in the filter context and
// instantiated through the test host; its instance is an Interaction.
class InProcessPlugin : public ::testing::Test {
 protected:
  explicit InProcessPlugin(ofxhost::HostConfig config = {}) : host(std::move(config)) {}

  void TearDown() override {
    release();
    EXPECT_TRUE(host.faults().empty()) << host.faults().front();
  }

  // A test failure when any step fails.
  void load_and_create(const std::string& library_path) {
    start_filter(host, plugin, instance, library_path);
    ASSERT_TRUE(instance);
    core_ = dynamic_cast<Interaction*>(OFX::ImageEffect::fromHandle(instance->effect().handle()));
    ASSERT_NE(core_, nullptr);
  }

  // Destroys the instance and unloads the plug-in, checking both answers.
  void release() {
    stop_filter(plugin, instance);
    core_ = nullptr;
  }

  Interaction& core() { return *core_; }

  ofxhost::Host host;
  std::unique_ptr<ofxhost::Plugin> plugin;
  std::unique_ptr<ofxhost::Instance> instance;

 private:
  Interaction* core_ = nullptr;
};

}  // namespace vantrell::ofx::testing
