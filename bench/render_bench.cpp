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
#include "bench/render_rig.h"
#include "ofx/contexts/effect_context.h"
#include "ofx/tool_table.h"

namespace vantrell {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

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
  bench::RenderRig rig(kWidth, kHeight, half);
  if (!rig.instance) {
    state.SkipWithError("no instance");
    return;
  }
  ofxhost::RenderRequest request;
  request.mode = mode;

  const std::size_t bytes = rig.source->pixels.size();
  std::vector<unsigned char> in(bytes), out(bytes);
  const std::string name = std::string(render == Render::kPassThrough ? "pass-through" : "default") +
                           (mode == ofxhost::ImageMode::OpenClQueue ? " host queue " : " host memory ") + half;
  // The first render (untimed) builds the program and makes the queues.
  bench::measure_ratio(
      state, name, "all-core memcpy in and out",
      [&] {
        if (rig.instance->render(request) != kOfxStatOK) state.SkipWithError("render failed");
        return rig.instance->render_action_seconds();
      },
      [&] {
        bench::all_core_memcpy(in.data(), rig.source->pixels.data(), bytes);
        bench::all_core_memcpy(out.data(), in.data(), bytes);
      });
  if (!rig.host.messages().empty()) state.SkipWithError(rig.host.messages().front().text.c_str());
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
