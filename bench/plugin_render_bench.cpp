// The test chart through the built plug-in bundle in the test host (host memory): the demo
// film with the default tools, at 3840x2160. The demo container is made first in this build
// folder; the smoke run uses a 480x270 chart.
// - BM_DemoFilmFrame: one frame, against a memcpy of the frame in the same run (counter
//   "ratio_to_memcpy").
// - BM_DemoFilmSequenceToTiff: the renderer's run over a 24-frame sequence of the chart into
//   float TIFF files, start included, as time per frame; beside it the plug-in's own render
//   time per frame, measured first in the same benchmark (counters "render_seconds" and
//   "ratio_to_render").
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bench/bench_settings.h"
#include "bench/frame_vs_memcpy.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/plugin.h"
#include "tools/ofxrender/image_io.h"
#include "tools/ofxrender/render_job.h"

namespace vantrell {
namespace {

const std::string kDemo = VANTRELL_BENCH_DEMO;
constexpr int kSequenceFrames = 24;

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

// The bundle loaded, an instance rendering the chart with the demo film, one frame
// rendered untimed (it builds the program, reads the profile and makes the queues).
class DemoFilmSession {
 public:
  // Empty when ready, else what failed.
  std::string open() {
    auto bundle = ofxhost::Bundle::open(VANTRELL_PLUGIN_BUNDLE);
    if (!bundle) return bundle.error();
    bundle_ = std::move(*bundle);
    auto chart = ofxrender::read_image(kDemo + "/images/chart.png");
    if (!chart) return chart.error();
    plugin_ = std::make_unique<ofxhost::Plugin>(host_, *bundle_->plugin(0), bundle_->library_path());
    plugin_->load();
    plugin_->describe();
    plugin_->describe_in_context(kOfxImageEffectContextFilter);
    auto instance = plugin_->create_instance(kOfxImageEffectContextFilter);
    if (!instance) return "no instance";
    instance_ = std::move(*instance);
    source_ = std::make_shared<ofxhost::HostImage>(std::move(*chart));
    instance_->set_project_size(source_->width(), source_->height());
    instance_->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source_);
    instance_->set_param("profileList", ofxhost::ParamValue{{}, "demo-film"});
    instance_->render(request_);
    return {};
  }
  ~DemoFilmSession() {
    if (instance_) instance_->destroy();
    if (plugin_) plugin_->unload();
  }

  ofxhost::Host& host() { return host_; }
  ofxhost::Instance& instance() { return *instance_; }
  const ofxhost::HostImage& source() const { return *source_; }
  const ofxhost::RenderRequest& request() const { return request_; }

 private:
  std::optional<ofxhost::Bundle> bundle_;
  ofxhost::Host host_;
  std::unique_ptr<ofxhost::Plugin> plugin_;
  std::unique_ptr<ofxhost::Instance> instance_;
  std::shared_ptr<ofxhost::HostImage> source_;
  const ofxhost::RenderRequest request_;
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_DemoFilmFrame(benchmark::State& state) {
  if (!make_demo_container()) return state.SkipWithError("demo container not made");
  DemoFilmSession session;
  if (const std::string failed = session.open(); !failed.empty()) return state.SkipWithError(failed.c_str());
  bench::time_renders_vs_memcpy(state, session.instance(), session.source(), session.request());
  if (!session.host().messages().empty()) state.SkipWithError(session.host().messages().front().text.c_str());
}

// The plug-in's render time per frame over as many frames as the sequence has.
double render_seconds_per_frame(benchmark::State& state) {
  DemoFilmSession session;
  if (const std::string failed = session.open(); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return 0.0;
  }
  const auto start = Clock::now();
  for (int frame = 0; frame < kSequenceFrames; ++frame) {
    if (session.instance().render(session.request()) != kOfxStatOK) state.SkipWithError("render failed");
  }
  return seconds_since(start) / kSequenceFrames;
}

void BM_DemoFilmSequenceToTiff(benchmark::State& state) {
  namespace fs = std::filesystem;
  if (!make_demo_container()) return state.SkipWithError("demo container not made");
  const double render_seconds = render_seconds_per_frame(state);
  const fs::path folder = kDemo + "/sequence";
  fs::remove_all(folder);
  fs::create_directories(folder);
  ofxrender::RenderOptions options;
  options.bundle = VANTRELL_PLUGIN_BUNDLE;
  options.input = (folder / "chart.##.png").string();
  options.output = (folder / "out.##.tif").string();
  options.settings = {{"profileList", "demo-film"}};
  for (int frame = 1; frame <= kSequenceFrames; ++frame) {
    fs::create_symlink(kDemo + "/images/chart.png", ofxrender::frame_path(options.input, frame));
    options.times.push_back(frame);
  }
  double frame_seconds = 0.0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const auto start = Clock::now();
    if (ofxrender::run(options, out, err) != 0) state.SkipWithError(err.str().c_str());
    const double seconds = seconds_since(start) / kSequenceFrames;
    frame_seconds += seconds;
    state.SetIterationTime(seconds);
    for (int frame = 1; frame <= kSequenceFrames; ++frame) fs::remove(ofxrender::frame_path(options.output, frame));
  }
  fs::remove_all(folder);
  state.counters["render_seconds"] = render_seconds;
  state.counters["ratio_to_render"] = frame_seconds / double(state.iterations()) / render_seconds;
}

BENCHMARK(BM_DemoFilmFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_min_time(5.0));
BENCHMARK(BM_DemoFilmSequenceToTiff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vantrell
