// The table-lookup steps on a UHD frame (pixel format 0, half storage) against a plain copy
// of the same frame, on the first OpenCL device. Each step reports `vs_copy`: its time per
// frame over the copy's, measured in the same process.
#include <benchmark/benchmark.h>

#include "bench/profile_state.h"
#include "bench/vs_copy.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/input.h"

namespace vantrell {
namespace {

constexpr bench::Storage kHalf = bench::Storage::Half;

using bench::profile_state;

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

// The film profile step: three lookups (and the tables' corners for the paper
// compensation) and the compression curve; also reported over the camera step.
void BM_FilmProfile(benchmark::State& state) {
  const bench::Frame& frame = bench::frame(kHalf);
  CameraProfileKernel camera(testing::queue(), profile_state(), frame.source,
                             frame.destination, true);
  FilmProfileKernel kernel(testing::queue(), profile_state(), frame.source, frame.destination,
                           true);
  if (!camera.get_profile() || !FilmBaseProfileKernel::usable(kernel.get_film_profile().get())) {
    state.SkipWithError("the profiles did not load");
    return;
  }
  const double camera_seconds = bench::seconds_per_run([&] { camera.process(); }, 5);
  bench::measure_vs_copy(state, [&] { kernel.process(); }, kHalf);
  state.counters["vs_camera"] =
      state.counters["vs_copy"] * bench::copy_seconds(kHalf) / camera_seconds;
}

// The print step per frame: update renders the 65³ table, then the image runs.
void BM_FilmPrint(benchmark::State& state) {
  State settings;
  settings.print_options.exposure = 0.5f;
  settings.print_options.print_film_emulation = true;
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

BENCHMARK(bench::BM_CopyHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmPrint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
