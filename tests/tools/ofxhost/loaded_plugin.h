#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/ofxhost/plugin.h"

namespace vantrell::ofxhost::testing {

// A bundle's one plug-in loaded through the test host, described in the Filter and General
// contexts and instantiated in the Filter one; torn down afterwards, with no host fault.
class LoadedPlugin : public ::testing::Test {
 protected:
  explicit LoadedPlugin(std::string bundle_path) : bundle_path_(std::move(bundle_path)) {}

  void SetUp() override {
    auto opened = Bundle::open(bundle_path_);
    ASSERT_TRUE(opened) << opened.error();
    bundle = std::make_unique<Bundle>(std::move(*opened));
    ASSERT_EQ(bundle->plugin_count(), 1);
    ASSERT_EQ(bundle->plugin(1), nullptr);
    plugin = std::make_unique<Plugin>(host, *bundle->plugin(0), bundle->library_path());
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
      ASSERT_EQ(plugin->describe_in_context(context), kOfxStatOK) << context;
    }
    auto made = plugin->create_instance(kOfxImageEffectContextFilter);
    ASSERT_TRUE(made) << made.error();
    instance = std::move(*made);
  }

  void TearDown() override {
    if (instance) {
      EXPECT_EQ(instance->destroy(), kOfxStatOK);
    }
    if (plugin) {
      EXPECT_EQ(plugin->unload(), kOfxStatOK);
    }
    EXPECT_TRUE(host.faults().empty()) << host.faults().front();
  }

  Host host;
  std::unique_ptr<Bundle> bundle;
  std::unique_ptr<Plugin> plugin;
  std::unique_ptr<Instance> instance;

 private:
  std::string bundle_path_;
};

}  // namespace vantrell::ofxhost::testing
