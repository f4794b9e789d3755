/*
 * Describes a float RGBA filter effect and takes a plug-in linked into the test through its life
 * in the host. The start fills the caller's two pointers step by step: load, describe, describe in
 * context, create. The stop goes backwards, destroying the instance before its plug-in is
 * unloaded.
 */
#include "tests/ofx/filter_plugin.h"

#include <gtest/gtest.h>

namespace vantrell::ofx::testing {

void describe_filter(OFX::ImageEffectDescriptor& desc, const std::string& label) {
  desc.setLabels(label, label, label);
  desc.addSupportedContext(OFX::eContextFilter);
  desc.addSupportedBitDepth(OFX::eBitDepthFloat);
}

OFX::PageParamDescriptor* describe_filter_clips(OFX::ImageEffectDescriptor& desc) {
  desc.defineClip(kOfxImageEffectSimpleSourceClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
  desc.defineClip(kOfxImageEffectOutputClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
  return desc.definePageParam("main_page");
}

void start_filter(ofxhost::Host& host, std::unique_ptr<ofxhost::Plugin>& plugin,
                  std::unique_ptr<ofxhost::Instance>& instance, const std::string& name) {
  plugin = std::make_unique<ofxhost::Plugin>(host, *OfxGetPlugin(0), name);
  // A failed ASSERT leaves only this function, so the caller runs on with plugin set and instance
  // not assigned.
  ASSERT_EQ(plugin->load(), kOfxStatOK);
  ASSERT_EQ(plugin->describe(), kOfxStatOK);
  ASSERT_EQ(plugin->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
  auto made = plugin->create_instance(kOfxImageEffectContextFilter);
  ASSERT_TRUE(made) << made.error();
  instance = std::move(*made);
}

void stop_filter(std::unique_ptr<ofxhost::Plugin>& plugin, std::unique_ptr<ofxhost::Instance>& instance) {
  // Either pointer may be empty after a failed start, and both are empty afterwards, so a second
  // stop does nothing.
  if (instance) {
    EXPECT_EQ(instance->destroy(), kOfxStatOK);
    instance.reset();
  }
  if (plugin) {
    EXPECT_EQ(plugin->unload(), kOfxStatOK);
    plugin.reset();
  }
}

}  // namespace vantrell::ofx::testing
