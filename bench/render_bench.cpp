// One 3840x2160 RGBA float frame through the render action and its processor, on the
// host's OpenCL queue and in host memory, at both precisions: pass-through (the state's
// top-level enabled off, so no tool runs: the upload and the copy back) and the default
// render, each against an all-core memcpy of the frame in and out (bench/ratio.h). The host
// keeps its output image and device buffers from frame to frame, as hosts' frame pools do,
// and the time is the render action's alone, without the host's own buffer transfers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/ratio.h"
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

enum class Render { kPassThrough, kDefault };

void render_frames(benchmark::State& state, Render render, ofxhost::ImageMode mode, const std::string& half) {
  if (render == Render::kPassThrough) {
    ofx::set_context_maker(ofx::Tool::Input, [](const ofx::ContextArgs& args) {
      return std::make_shared<Disabled>(args.tool_mask, args.default_on_mask, args.container, args.effect);
    });
  }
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

  const std::size_t bytes = source->pixels.size();
  std::vector<unsigned char> in(bytes), out(bytes);
  const std::string name = std::string(render == Render::kPassThrough ? "pass-through" : "default") +
                           (mode == ofxhost::ImageMode::OpenClQueue ? " host queue " : " host memory ") + half;
  // The first render (untimed) builds the program and makes the queues.
  bench::measure_ratio(
      state, name, "all-core memcpy in and out",
      [&] {
        if ((*instance)->render(request) != kOfxStatOK) state.SkipWithError("render failed");
        return (*instance)->render_action_seconds();
      },
      [&] {
        bench::all_core_memcpy(in.data(), source->pixels.data(), bytes);
        bench::all_core_memcpy(out.data(), in.data(), bytes);
      });
  if (!host.messages().empty()) state.SkipWithError(host.messages().front().text.c_str());
  (*instance)->destroy();
  plugin.unload();
  ofx::set_context_maker(ofx::Tool::Input, nullptr);
}

const bool registered = [] {
  for (const auto& [render, render_name] : {std::pair{Render::kPassThrough, "PassThrough"},
                                            std::pair{Render::kDefault, "Default"}}) {
    for (const auto& [mode, mode_name] : {std::pair{ofxhost::ImageMode::OpenClQueue, "HostQueue"},
                                          std::pair{ofxhost::ImageMode::HostMemory, "HostMemory"}}) {
      for (const std::string half : {"normal", "half"}) {
        benchmark::RegisterBenchmark(
            ("BM_" + std::string(render_name) + mode_name + (half == "half" ? "Half" : "Normal")).c_str(),
            [render, mode, half](benchmark::State& state) { render_frames(state, render, mode, half); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(bench_min_time(2.0));
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace vantrell

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  static vantrell::BenchFactory factory;
  ids.push_back(&factory);
}
