#pragma once

#include <memory>
#include <string>

#include "ofx/plugin.h"
#include "ofx/support/ofx_support.h"
#include "tools/ofxhost/plugin.h"

// The effect as render benchmarks load it, in our test host: a filter over RGBA float clips
// whose only parameter is "precisionComputation", defaulting to `render_precision()` when the
// host describes it; bench/render_plugin_ids.cpp hands the factory to the host.
namespace vantrell::bench {

inline std::string& render_precision() {
  static std::string value = "normal";
  return value;
}

class RenderFactory : public OFX::PluginFactoryHelper<RenderFactory> {
 public:
  RenderFactory() : OFX::PluginFactoryHelper<RenderFactory>("org.vantrell.bench.render", 7, 4) {}
  void describe(OFX::ImageEffectDescriptor& desc) override {
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
  }
  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
    desc.defineClip(kOfxImageEffectSimpleSourceClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
    desc.defineClip(kOfxImageEffectOutputClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
    OFX::StrChoiceParamDescriptor* choice = desc.defineStrChoiceParam("precisionComputation");
    choice->appendOption("half", "half");
    choice->appendOption("normal", "normal");
    choice->setDefault(render_precision());
  }
  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    return new ofx::VantrellNimbraOpenCL_x86_64::v7::Plugin(handle, nullptr);
  }
};

// One loaded instance of the effect at `precision`, its source clip holding a width x height
// RGBA float ramp in [0, 1]; `instance` is null when the host could not make one.
struct RenderRig {
  RenderRig(int width, int height, const std::string& precision) : plugin(host, *OfxGetPlugin(0), "render_bench") {
    render_precision() = precision;
    plugin.load();
    plugin.describe();
    plugin.describe_in_context(kOfxImageEffectContextFilter);
    auto made = plugin.create_instance(kOfxImageEffectContextFilter);
    if (!made) return;
    instance = std::move(*made);
    source = std::make_shared<ofxhost::HostImage>(
        ofxhost::HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, width, height}));
    auto* values = reinterpret_cast<float*>(source->pixels.data());
    for (std::size_t i = 0; i < source->pixels.size() / sizeof(float); ++i) values[i] = float(i % 1021) / 1021.0f;
    instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
  }
  ~RenderRig() {
    if (instance) instance->destroy();
    plugin.unload();
  }
  RenderRig(const RenderRig&) = delete;
  RenderRig& operator=(const RenderRig&) = delete;

  ofxhost::Host host;
  ofxhost::Plugin plugin;
  std::unique_ptr<ofxhost::Instance> instance;
  std::shared_ptr<ofxhost::HostImage> source;
};

}  // namespace vantrell::bench
