// One pass-through frame (the state's top-level enabled off) of 3840x2160 RGBA floats
// through the render action and its processor, on the host's OpenCL queue and in host
// memory, at both precisions, against a memcpy of the frame in the same run (counter
// "ratio_to_memcpy").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_settings.h"
#include "bench/frame_vs_memcpy.h"
#include "ofx/contexts/effect_context.h"
#include "ofx/plugin.h"
#include "ofx/support/ofx_support.h"
#include "ofx/tool_table.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

namespace {
std::string& precision() {
  static std::string value = "normal";
  return value;
}
}  // namespace

class BenchFactory : public OFX::PluginFactoryHelper<BenchFactory> {
 public:
  BenchFactory() : OFX::PluginFactoryHelper<BenchFactory>("org.vantrell.bench.render", 7, 4) {}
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
    choice->setDefault(precision());
  }
  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    return new ofx::VantrellNimbraOpenCL_x86_64::v7::Plugin(handle, nullptr);
  }
};

namespace {

// Turns the whole effect off at every frame.
class Disabled : public ofx::EffectContext {
 public:
  using EffectContext::EffectContext;
  State update_state(State state, const OFX::RenderArguments&) override {
    state.enabled = false;
    return state;
  }
};

void pass_through(benchmark::State& state, ofxhost::ImageMode mode, const std::string& half) {
  ofx::set_context_maker(ofx::Tool::Input, [](const ofx::ContextArgs& args) {
    return std::make_shared<Disabled>(args.tool_mask, args.default_on_mask, args.container, args.effect);
  });
  precision() = half;
  ofxhost::Host host;
  ofxhost::Plugin plugin(host, *OfxGetPlugin(0), "render_bench");
  plugin.load();
  plugin.describe();
  plugin.describe_in_context(kOfxImageEffectContextFilter);
  auto instance = plugin.create_instance(kOfxImageEffectContextFilter);
  if (!instance) {
    state.SkipWithError("no instance");
    return;
  }
  auto source = std::make_shared<ofxhost::HostImage>(
      ofxhost::HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, kWidth, kHeight}));
  auto* values = reinterpret_cast<float*>(source->pixels.data());
  for (std::size_t i = 0; i < source->pixels.size() / sizeof(float); ++i) values[i] = float(i % 1021) / 1021.0f;
  (*instance)->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
  ofxhost::RenderRequest request;
  request.mode = mode;
  // One untimed frame builds the program and makes the queues.
  (*instance)->render(request);

  bench::time_renders_vs_memcpy(state, **instance, *source, request);
  (*instance)->destroy();
  plugin.unload();
  ofx::set_context_maker(ofx::Tool::Input, nullptr);
}

void BM_HostQueueNormal(benchmark::State& state) { pass_through(state, ofxhost::ImageMode::OpenClQueue, "normal"); }
void BM_HostQueueHalf(benchmark::State& state) { pass_through(state, ofxhost::ImageMode::OpenClQueue, "half"); }
void BM_HostMemoryNormal(benchmark::State& state) { pass_through(state, ofxhost::ImageMode::HostMemory, "normal"); }
void BM_HostMemoryHalf(benchmark::State& state) { pass_through(state, ofxhost::ImageMode::HostMemory, "half"); }

BENCHMARK(BM_HostQueueNormal)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(2.0));
BENCHMARK(BM_HostQueueHalf)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(2.0));
BENCHMARK(BM_HostMemoryNormal)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(2.0));
BENCHMARK(BM_HostMemoryHalf)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(2.0));

}  // namespace
}  // namespace vantrell

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  static vantrell::BenchFactory factory;
  ids.push_back(&factory);
}
