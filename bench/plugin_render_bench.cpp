// One frame of the test chart through the built plug-in bundle in the test host (host
// memory): the demo film with the default tools, at 3840x2160, against a memcpy of the
// frame in the same run (counter "ratio_to_memcpy"). The demo container is made first in
// this build folder; the smoke run uses a 480x270 chart.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/bench_settings.h"
#include "bench/frame_vs_memcpy.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/plugin.h"
#include "tools/ofxrender/image_io.h"

namespace vantrell {
namespace {

const std::string kDemo = VANTRELL_BENCH_DEMO;

bool make_demo_container() {
  const std::string size = bench_smoke_run() ? "480x270" : "3840x2160";
  const std::string command = "bash '" VANTRELL_DEMO_CONTAINER_SCRIPT "' '" VANTRELL_TOOLS_FOLDER "' '" + kDemo +
                              "' " + size;
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream file(kDemo + "/profile.key");
  std::string key((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!key.empty() && (key.back() == '\n' || key.back() == ' ')) key.pop_back();
  ::setenv("VANTRELL_PROFILE_KEY", key.c_str(), 1);
  ::setenv("VANTRELL_CONTAINER_ROOT", (kDemo + "/containers").c_str(), 1);
  ::unsetenv("VANTRELL_BUNDLE_PATH");
  return true;
}

void BM_DemoFilmFrame(benchmark::State& state) {
  if (!make_demo_container()) return state.SkipWithError("demo container not made");
  auto bundle = ofxhost::Bundle::open(VANTRELL_PLUGIN_BUNDLE);
  if (!bundle) return state.SkipWithError(bundle.error().c_str());
  auto chart = ofxrender::read_image(kDemo + "/images/chart.png");
  if (!chart) return state.SkipWithError(chart.error().c_str());
  ofxhost::Host host;
  ofxhost::Plugin plugin(host, *bundle->plugin(0), bundle->library_path());
  plugin.load();
  plugin.describe();
  plugin.describe_in_context(kOfxImageEffectContextFilter);
  auto instance = plugin.create_instance(kOfxImageEffectContextFilter);
  if (!instance) return state.SkipWithError("no instance");
  auto source = std::make_shared<ofxhost::HostImage>(std::move(*chart));
  (*instance)->set_project_size(source->width(), source->height());
  (*instance)->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
  (*instance)->set_param("profileList", ofxhost::ParamValue{{}, "demo-film"});
  const ofxhost::RenderRequest request;
  // One untimed frame builds the program, reads the profile and makes the queues.
  (*instance)->render(request);

  bench::time_renders_vs_memcpy(state, **instance, *source, request);
  if (!host.messages().empty()) state.SkipWithError(host.messages().front().text.c_str());
  (*instance)->destroy();
  plugin.unload();
}

BENCHMARK(BM_DemoFilmFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(5.0));

}  // namespace
}  // namespace vantrell
