// The table-lookup steps on a UHD frame (pixel format 0, half storage) against a plain copy
// of the same frame, on the first OpenCL device. Each step reports `vs_copy`: its time per
// frame over the copy's, measured in the same process. The camera profile, film profile,
// normalize and print steps also run against a loop of the same maths on every core (`ratio`).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/profile_state.h"
#include "bench/ratio.h"
#include "bench/trilinear.h"
#include "bench/vs_copy.h"
#include "framework/shaders/shared/film_print.h"
#include "framework/shaders/shared/film_profile.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/input.h"

namespace vantrell {
namespace {

constexpr bench::Storage kHalf = bench::Storage::Half;

using bench::profile_state;

// `run` (a step on the frame) against `pixel` (the step's maths for one pixel of the source) in a
// loop over the frame on every core.
template <typename Run, typename Pixel>
void measure_vs_host_loop(benchmark::State& state, const char* name, const char* peer_name, const Run& run,
                          const Pixel& pixel) {
  std::vector<vntr_float4> pixels(bench::kWidth * bench::kHeight);
  bench::frame().source->read(pixels.data(), 0);
  std::vector<vntr_float4> out(pixels.size());
  bench::measure_ratio(state, name, peer_name, run, [&] {
    bench::parallel_strips(pixels.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) out[i] = pixel(pixels[i]);
    });
    benchmark::ClobberMemory();
  });
}

// The camera profile step: one 3D lookup.
void BM_CameraProfile(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  CameraProfileKernel kernel(testing::queue(), profile_state(), frame.source,
                             frame.destination, true);
  if (!kernel.get_profile()) {
    state.SkipWithError("the camera profile did not load");
    return;
  }
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
}

// The camera profile step against its lookup (shared/lut3d.h) in a loop on every core.
void BM_CameraProfileVsHostLoop(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  CameraProfileKernel kernel(testing::queue(), profile_state(), frame.source, frame.destination, true);
  if (!kernel.get_profile()) {
    state.SkipWithError("the camera profile did not load");
    return;
  }
  const bench::HostTable table = bench::host_table(kernel.get_profile()->get_clut()->get_texture());
  measure_vs_host_loop(state, "camera profile step", "C++ loop of its lookup on all cores", [&] { kernel.process(); },
                       [&](vntr_float4 in) {
                         vntr_float4 out;
                         bench::trilinear(table, &in.x, &out.x);
                         out.w = in.w;
                         return out;
                       });
}

// The film profile step at the exposure index of the argument in tenths: the lookups of the
// normal table and the one the index leans to (the normal one alone at 0), the tables' corners
// for the paper compensation and the compression curve; also reported over the camera step.
void BM_FilmProfile(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  State settings = profile_state();
  settings.film.iso_index = 0.1f * float(state.range(0));
  CameraProfileKernel camera(testing::queue(), settings, frame.source, frame.destination, true);
  FilmProfileKernel kernel(testing::queue(), settings, frame.source, frame.destination, true);
  if (!camera.get_profile() || !FilmBaseProfileKernel::usable(kernel.get_film_profile().get())) {
    state.SkipWithError("the profiles did not load");
    return;
  }
  const double camera_seconds = bench::seconds_per_run([&] { camera.process(); }, 5);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
  state.counters["vs_camera"] =
      state.counters["vs_copy"] * bench::copy_seconds(kHalf) / camera_seconds;
}

// The film profile step against the same maths (shared/film_profile.h) in a loop on every
// core: the curves, trilinear lookups of the normal table and the one the exposure index leans
// to, the responses to black and white found once.
void BM_FilmProfileVsHostLoop(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  FilmProfileKernel kernel(testing::queue(), profile_state(), frame.source, frame.destination,
                           true);
  const FilmProfile* profile = kernel.get_film_profile().get();
  if (!FilmBaseProfileKernel::usable(profile)) {
    state.SkipWithError("the film profile did not load");
    return;
  }
  const auto a = FilmBaseProfileKernel::args(profile_state().film, profile);
  const bench::HostTable normal = bench::host_table(a.normal);
  const bench::HostTable side = bench::host_table(a.iso_index <= 0.0f ? a.under : a.over);
  const auto response = [&](vntr_float4 input) {
    vntr_float4 n, t;
    bench::trilinear(normal, &input.x, &n.x);
    bench::trilinear(side, &input.x, &t.x);
    return vntr_film_profile_response(t, n, t, a.iso_index, a.mixing_opacity);
  };
  const vntr_float4 black = response({0, 0, 0, 0}), white = response({1, 1, 1, 1});
  const float s = a.compression_strength, scale = a.compression_scale;
  measure_vs_host_loop(state, "film profile step", "C++ loop of its maths on all cores", [&] { kernel.process(); },
                       [&](vntr_float4 in) {
                         const vntr_float4 input = vntr_film_profile_input(in, s, scale);
                         return vntr_film_profile_finish(in, input, response(input), black, white, a.opacity, s,
                                                         scale, a.compensate_paper);
                       });
}

// The re-encoding before the film profile step, in the direction the chain runs it.
void BM_FilmNormalize(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  FilmNormalizeKernel kernel(testing::queue(), frame.source, frame.destination, false, true);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
}

// The re-encoding against its curves (shared/film_profile.h) in a loop on every core.
void BM_FilmNormalizeVsHostLoop(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  FilmNormalizeKernel kernel(testing::queue(), frame.source, frame.destination, false, true);
  measure_vs_host_loop(state, "film normalize step", "C++ loop of its curves on all cores", [&] { kernel.process(); },
                       [](vntr_float4 in) { return vntr_film_profile_normalize(in, false); });
}

// An emulated print: the table is applied at full opacity.
State emulated_print() {
  State settings;
  settings.print_options.exposure = 0.5f;
  settings.print_options.print_film_emulation = true;
  return settings;
}

// The print step per frame: update renders the 65³ table, then the image runs.
void BM_FilmPrint(benchmark::State& state) {
  const State settings = emulated_print();
  const bench::Frame& frame = bench::frame(kHalf);
  FilmPrintKernel kernel(testing::queue(), settings, frame.source, frame.destination, true);
  bench::measure_vs_copy(
      state,
      [&] {
        kernel.update(settings);
        kernel.process();
      },
      kHalf);
}

// The print step's image (its table kept) against the lookup and mix (shared/film_print.h) in a
// loop on every core.
void BM_FilmPrintVsHostLoop(benchmark::State& state) {
  const State settings = emulated_print();
  const bench::Frame& frame = bench::frame(kHalf);
  FilmPrintKernel kernel(testing::queue(), settings, frame.source, frame.destination, true);
  kernel.process();
  const bench::HostTable table = bench::host_table(kernel.get_print_table());
  const float opacity = FilmPrintKernel::args(settings.print_options, {}).opacity;
  measure_vs_host_loop(state, "film print step", "C++ loop of its lookup on all cores", [&] { kernel.process(); },
                       [&](vntr_float4 in) {
                         vntr_float4 t;
                         bench::trilinear(table, &in.x, &t.x);
                         return vntr_print_apply(in, t, opacity);
                       });
}

BENCHMARK(bench::BM_CopyHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraProfileVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));
BENCHMARK(BM_FilmProfile)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmProfileVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));
BENCHMARK(BM_FilmNormalize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmNormalizeVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));
BENCHMARK(BM_FilmPrint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmPrintVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));

}  // namespace
}  // namespace vantrell
