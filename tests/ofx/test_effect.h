#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ofx/interaction.h"
#include "ofx/support/ofx_support.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofx::testing {

// The in-process test plug-ins' effect: a float filter labelled `label`.
inline void describe_test_effect(OFX::ImageEffectDescriptor& desc, const std::string& label) {
  desc.setLabels(label, label, label);
  desc.addSupportedContext(OFX::eContextFilter);
  desc.addSupportedBitDepth(OFX::eBitDepthFloat);
}

// Their RGBA source and output clips and the page "main_page".
inline OFX::PageParamDescriptor* define_test_clips_and_page(OFX::ImageEffectDescriptor& desc) {
  desc.defineClip(kOfxImageEffectSimpleSourceClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
  desc.defineClip(kOfxImageEffectOutputClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
  return desc.definePageParam("main_page");
}

// A test plug-in linked into the test, loaded, described in the filter context and
// instantiated through the test host; its instance is an Interaction.
class InProcessPlugin : public ::testing::Test {
 protected:
  void TearDown() override {
    release();
    EXPECT_TRUE(host.faults().empty()) << host.faults().front();
  }

  // A test failure when any step fails.
  void load_and_create(const std::string& library_path) {
    plugin = std::make_unique<ofxhost::Plugin>(host, *OfxGetPlugin(0), library_path);
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    auto made = plugin->create_instance(kOfxImageEffectContextFilter);
    ASSERT_TRUE(made) << made.error();
    instance = std::move(*made);
    core_ = dynamic_cast<Interaction*>(OFX::ImageEffect::fromHandle(instance->effect().handle()));
    ASSERT_NE(core_, nullptr);
  }

  // Destroys the instance and unloads the plug-in, checking both answers.
  void release() {
    if (instance) {
      EXPECT_EQ(instance->destroy(), kOfxStatOK);
      instance.reset();
    }
    if (plugin) {
      EXPECT_EQ(plugin->unload(), kOfxStatOK);
      plugin.reset();
    }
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
