// The default look at 1920x1080 through the render action, as a host plays it: RGBA float
// frames in host memory or in device buffers on the host's OpenCL queue, the host keeping its
// images and buffers from frame to frame, the effect at its default precision ("half"); for the
// default State and for the default State with a film profile. The time is the render action's
// and gives the frames per second. Then frames are rendered once more with every step waited
// for, to show where a frame's time goes: the upload, the chain's set-up (its kernels made
// from the State), its launches, the download, and the rest of the action (the state pass,
// fetching the images, picking the queue). Last, each item of the chain alone against its
// bound (bench/chain_bound.h), at the copy bandwidth of the same frame on the same queue (its
// fastest copy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_settings.h"
#include "bench/bound_lines.h"
#include "bench/chain_bound.h"
#include "bench/profile_state.h"
#include "bench/render_rig.h"
#include "gpu/backend.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/launch_log.h"
#include "ofx/contexts/effect_context.h"
#include "ofx/processor.h"
#include "ofx/tool_table.h"
#include "processor/film.h"

namespace vantrell {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSteppedFrames = 3;

using Clock = std::chrono::steady_clock;
using Look = std::function<State(State)>;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Turns the frame's State into the look at every frame.
class LookContext : public ofx::EffectContext {
 public:
  LookContext(const ofx::ContextArgs& args, Look look)
      : EffectContext(args.tool_mask, args.default_on_mask, args.container, args.effect), look_(std::move(look)) {}
  State update_state(State state, const OFX::RenderArguments&) override { return look_(std::move(state)); }

 private:
  Look look_;
};

// Where the frames' time went, in seconds summed over the frames.
struct Steps {
  double upload = 0.0;
  double setup = 0.0;
  double launches = 0.0;
  double download = 0.0;
  double action = 0.0;
  // The last frame's chain and its source, for the item table.
  std::shared_ptr<processor::Film> film;
  Texture source;
  QueueHandle queue = nullptr;
};

// The default seams with each step waited for and timed into `steps`.
ofx::ProcessorSeams stepped_seams(Steps& steps) {
  ofx::ProcessorSeams defaults = ofx::default_processor_seams();
  ofx::ProcessorSeams seams;
  seams.upload = [&steps, upload = defaults.upload](QueueHandle queue, const ofx::image_rect& image, bool on_device,
                                                    bool half) {
    const auto start = Clock::now();
    Texture texture = upload(queue, image, on_device, half);
    backend().finish(queue);
    steps.upload += seconds_since(start);
    return texture;
  };
  seams.run_chain = [&steps](QueueHandle queue, const State& state, const Texture& source,
                             const Texture& destination) {
    const auto start = Clock::now();
    auto film = std::make_shared<processor::Film>(queue, state, source, destination, nullptr, kDefaultWaitCompleted,
                                                  kDefaultLibraryPath);
    steps.setup += seconds_since(start);
    const auto launched = Clock::now();
    film->process();
    backend().finish(queue);
    steps.launches += seconds_since(launched);
    steps.film = std::move(film);
    steps.source = source;
    steps.queue = queue;
  };
  seams.download = [&steps, download = defaults.download](QueueHandle queue, const ofx::image_rect& image,
                                                          const Texture& texture, const PixelWindow& window,
                                                          bool on_device, bool half) {
    const auto start = Clock::now();
    download(queue, image, texture, window, on_device, half);
    backend().finish(queue);
    steps.download += seconds_since(start);
  };
  return seams;
}

void add_row(const std::string& name, double seconds) {
  char row[256];
  std::snprintf(row, sizeof row, "  %-46s %9.2f ms", name.c_str(), seconds * 1e3);
  bench::bound_lines().push_back(row);
}

void render_1080p(benchmark::State& state, const std::string& name, const Look& look, ofxhost::ImageMode mode) {
  const ofx::ContextMaker previous = ofx::set_context_maker(ofx::Tool::Input, [look](const ofx::ContextArgs& args) {
    return std::make_shared<LookContext>(args, look);
  });
  struct Restore {
    const ofx::ContextMaker& maker;
    ~Restore() {
      ofx::set_context_maker(ofx::Tool::Input, maker);
      ofx::set_processor_seams({});
    }
  } restore{previous};
  bench::RenderRig rig(kWidth, kHeight, "half");
  if (!rig.instance) {
    state.SkipWithError("no instance");
    return;
  }
  ofxhost::RenderRequest request;
  request.mode = mode;
  const auto render = [&] {
    if (rig.instance->render(request) != kOfxStatOK) state.SkipWithError("render failed");
    return rig.instance->render_action_seconds();
  };

  render();  // builds the program, makes the queue and fills the pools
  double total = 0.0, fastest = 1e30;
  for (auto _ : state) {
    const double seconds = render();
    total += seconds;
    fastest = std::min(fastest, seconds);
    state.SetIterationTime(seconds);
  }
  const double per_frame = total / static_cast<double>(state.iterations());
  state.counters["fps"] = 1.0 / per_frame;
  state.counters["fastest_fps"] = 1.0 / fastest;
  const std::vector<LaunchRecord> launches = bench::logged_launches(render);
  state.counters["launches"] = static_cast<double>(launches.size());

  Steps steps;
  ofx::set_processor_seams(stepped_seams(steps));
  render();  // the queue again, after the seams dropped the device cache
  steps = Steps{};
  for (int i = 0; i < kSteppedFrames; ++i) steps.action += render();
  if (!rig.host.messages().empty()) state.SkipWithError(rig.host.messages().front().text.c_str());
  if (!steps.film) {
    state.SkipWithError("the chain did not run");
    return;
  }

  const Texture work = TextureHolder::Make(steps.queue, steps.source->get_desc());
  // The fastest of a few copies: the steadiest figure on a shared machine.
  const auto copy = [&] { PassKernel(steps.queue, steps.source, work, true).process(); };
  double copy_seconds = 1e30;
  for (int i = 0; i < 20; ++i) copy_seconds = std::min(copy_seconds, bench::seconds_per_run(copy, 1));
  const double bandwidth = bench::logged_bytes(copy) / copy_seconds;
  state.counters["copy_bandwidth"] = bandwidth;
  char title[160];
  std::snprintf(title, sizeof title, "%s %.1f fps %zu launches", name.c_str(), 1.0 / per_frame, launches.size());
  bench::report_bound(state, "", title, per_frame, bench::bytes_of(launches), bandwidth);
  const double frames = kSteppedFrames;
  const double steps_seconds = steps.upload + steps.setup + steps.launches + steps.download;
  add_row("each step waited for", steps.action / frames);
  add_row("  upload", steps.upload / frames);
  add_row("  chain set-up (kernels from the State)", steps.setup / frames);
  add_row("  chain launches", steps.launches / frames);
  add_row("  download", steps.download / frames);
  add_row("  rest (state pass, images, queue)", (steps.action - steps_seconds) / frames);
  state.counters["upload_seconds"] = steps.upload / frames;
  state.counters["setup_seconds"] = steps.setup / frames;
  state.counters["download_seconds"] = steps.download / frames;
  const int next = bench::report_items(state, *steps.film->get_base(), steps.source, work, bandwidth);
  bench::report_items(state, *steps.film->get_post(), steps.source, work, bandwidth, next);
}

const bool registered = [] {
  const Look plain = [](State state) { return state; };
  const Look film = [](State state) { return bench::with_film(std::move(state)); };
  for (const auto& [look, look_name] : {std::pair{plain, "Default"}, std::pair{film, "Film"}}) {
    for (const auto& [mode, mode_name] : {std::pair{ofxhost::ImageMode::HostMemory, "HostMemory"},
                                          std::pair{ofxhost::ImageMode::OpenClQueue, "HostQueue"}}) {
      const std::string name = std::string("1080p ") + look_name + " " + mode_name;
      benchmark::RegisterBenchmark((std::string("BM_") + look_name + mode_name).c_str(),
                                   [name, look, mode](benchmark::State& state) {
                                     render_1080p(state, name, look, mode);
                                   })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(bench_iterations(24));
    }
  }
  return true;
}();

}  // namespace
}  // namespace vantrell
