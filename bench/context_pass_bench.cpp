// One frame pass over the contexts of every tool (tool mask 0xC03FFFFF), each preset tool on
// a preset, over an instance of the context test plug-in in the test host, against as many
// plain State copies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/bench_settings.h"
#include "bench/ratio.h"
#include "ofx/context_makers.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx {
namespace {

constexpr std::uint32_t kEveryTool = 0xC03FFFFF;

// The presets chosen, by selector.
constexpr std::pair<const char*, const char*> kPresets[] = {
    {"grainProfileSelector", "coarse"},    {"bloomProfileSelector", "glow"},
    {"halationProfileSelector", "warm"},   {"filmBreathProfileSelector", "odd"},
    {"gateWeaveProfileSelector", "odd"},   {"filmDamageGlobalPresetSelector", "hairs"}};

// Turns a failed host call into an exception naming the step, so set-up stops there instead of
// going on to time a half-made instance.
void check(OfxStatus status, const char* step) {
  if (status != kOfxStatOK) throw std::runtime_error(std::string(step) + " failed");
}

// An instance of the plug-in with every tool, and its contexts in pass order.
struct PassInstance {
  PassInstance() {
    ::setenv("VANTRELL_BUNDLE_PATH", VANTRELL_TEST_DATA "/tool_profiles/normal", 1);
    install_context_makers();
    // Loading, both describes and instance creation all run inside the callback, under the config
    // that has the full tool mask and no tool on by default.
    testing::with_context_config({.tool_mask = kEveryTool, .default_on_mask = 0}, [&] {
      plugin = std::make_unique<ofxhost::Plugin>(host, *OfxGetPlugin(0), "context_pass_bench");
      check(plugin->load(), "load");
      check(plugin->describe(), "describe");
      check(plugin->describe_in_context(kOfxImageEffectContextFilter), "describe in context");
      auto made = plugin->create_instance(kOfxImageEffectContextFilter);
      if (!made) throw std::runtime_error("create instance failed");
      instance = std::move(*made);
    });
    for (const auto& [selector, preset] : kPresets) check(instance->set_param(selector, {{}, preset}), selector);
    auto* effect = OFX::ImageEffect::fromHandle(instance->effect().handle());
    // The mask has its top bit set, so it doesn't fit a signed 32-bit field and braces would
    // reject it unconverted; the cast keeps the bits and gives -1069547521.
    const ContextArgs args{.tool_mask = static_cast<std::int32_t>(kEveryTool), .effect = effect};
    contexts = in_order(make_contexts(args, kInstanceOrder), kPassOrder);
  }
  // Tears down in reverse order of set-up: the contexts were made from the instance's effect, and
  // the instance comes from the plug-in, so each goes before what it depends on.
  ~PassInstance() {
    contexts = {};
    instance->destroy();
    plugin->unload();
  }
  PassInstance(const PassInstance&) = delete;
  PassInstance& operator=(const PassInstance&) = delete;

  // Declared before `plugin`, which is constructed with it, so it is destroyed after it.
  ofxhost::Host host;
  std::unique_ptr<ofxhost::Plugin> plugin;
  std::unique_ptr<ofxhost::Instance> instance;
  ToolContexts contexts;
};

void BM_EveryContextPass(benchmark::State& bench) {
  PassInstance pass;
  std::size_t count = 0;
  // Empty slots add 0, so the peer loop makes one copy per context that exists.
  for (const auto& context : pass.contexts) count += context != nullptr;
  const State defaults;
  State state, copy;
  const OFX::RenderArguments args{};
  bench::measure_ratio(
      bench, "update pass, " + std::to_string(count) + " contexts", std::to_string(count) + " State copies",
      [&] {
        // Starts each pass from the defaults, so no pass folds onto the result of the one before;
        // this copy is part of the timed pass.
        state = defaults;
        fold_pass(pass.contexts, state, [&](EffectContext& c, const State& s) { return c.update_state(s, args); });
        benchmark::DoNotOptimize(state);
      },
      [&] {
        for (std::size_t i = 0; i < count; ++i) {
          copy = defaults;
          // Makes every copy count as used; otherwise the compiler could drop all but the last.
          benchmark::DoNotOptimize(copy);
        }
      });
}

BENCHMARK(BM_EveryContextPass)->UseManualTime()->Iterations(bench_iterations(2000));

}  // namespace
}  // namespace vantrell::ofx
