#pragma once

#include <memory>
#include <string>

#include "ofx/support/ofx_support.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofx::testing {

// A filter effect over float RGBA: its labels, context and depth.
void describe_filter(OFX::ImageEffectDescriptor& desc, const std::string& label);
// The Source and Output clips and the page "main_page", which it returns.
OFX::PageParamDescriptor* describe_filter_clips(OFX::ImageEffectDescriptor& desc);

// The in-process plug-in 0 loaded, described in the filter context and instantiated (a test
// failure when any step fails); the stop destroys and unloads what the start made.
void start_filter(ofxhost::Host& host, std::unique_ptr<ofxhost::Plugin>& plugin,
                  std::unique_ptr<ofxhost::Instance>& instance, const std::string& name);
void stop_filter(std::unique_ptr<ofxhost::Plugin>& plugin, std::unique_ptr<ofxhost::Instance>& instance);

}  // namespace vantrell::ofx::testing
