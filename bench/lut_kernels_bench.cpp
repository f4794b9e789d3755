// The table-lookup steps on a UHD frame (pixel format 0, half storage) against a plain copy
// of the same frame, on the first OpenCL device. Each step reports `vs_copy`: its time per
// frame over the copy's, measured in the same process.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/vs_copy.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/input.h"
#include "profiles/profile_payload_key.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"

namespace vantrell {
namespace {

constexpr std::uint32_t kTableLevel = 8;  // 64³ entries

constexpr bench::Storage kHalf = bench::Storage::Half;

// A state whose camera profile holds a 64³ table and whose film profile three, written
// once under a key made for the run.
const State& profile_state() {
  static const State state = [] {
    char pattern[] = "/tmp/vantrell-bench-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    std::filesystem::create_directory(folder + "/cache");
    const Bytes key(32, 0x5a);
    set_profile_payload_key(key);
    std::vector<Bytes> images;
    for (float gain : {0.8f, 1.0f, 1.2f}) {
      auto cube = profile_writer::identity_cube(kTableLevel);
      for (auto& entry : cube.entries) entry = {entry[0] * gain, entry[1], entry[2] / gain};
      images.push_back(profile_writer::encode_lut_image(cube));
    }
    profile_writer::write_profile_file(
        folder + "/film.mlut", profile_writer::make_mlut_bytes({{"nsid", "film"}}, images, key));
    profile_writer::write_profile_file(
        folder + "/camera.clut", profile_writer::make_clut_bytes({{"nsid", "camera"}}, images[0], key));
    State made;
    for (auto* file : {&made.film.profile, &made.input.camera.profile}) {
      file->set_storage_dir_path(folder);
      file->set_cache_dir_path(folder + "/cache");
    }
    made.film.profile.set_file("film", "/film.mlut");
    made.input.camera.profile.set_file("camera", "/camera.clut");
    made.film.iso_index = 0.4f;
    made.film.compensate_paper = true;
    return made;
  }();
  return state;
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
