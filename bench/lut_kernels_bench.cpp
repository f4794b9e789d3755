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
#include "profiles/profile_payload_key.h"
#include "tools/profilefile/lut_image.h"
#include "tools/profilefile/profile_writer.h"

namespace vantrell {
namespace {

constexpr std::uint32_t kTableLevel = 8;  // 64³ entries

bench::Baseline& baseline() {
  static bench::Baseline b(kPixelFloat, true);
  return b;
}

// A state whose film is a profile file of three 64³ tables, written once under a key made
// for the run.
const State& film_state() {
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
        folder + "/bench.mlut", profile_writer::make_mlut_bytes({{"nsid", "bench"}}, images, key));
    State made;
    made.film.profile.set_file("bench", "/bench.mlut");
    made.film.profile.set_storage_dir_path(folder);
    made.film.profile.set_cache_dir_path(folder + "/cache");
    made.film.iso_index = 0.4f;
    made.film.compensate_paper = true;
    return made;
  }();
  return state;
}

void BM_Copy(benchmark::State& state) { baseline().measure(state, [] { baseline().copy(); }); }

// The film profile step: three lookups (and three more at black and white for the paper
// compensation) and the compression curve.
void BM_FilmProfile(benchmark::State& state) {
  const bench::Frame& frame = baseline().frame();
  FilmProfileKernel kernel(opencl_test::queue(), film_state(), frame.source, frame.destination,
                           true);
  if (!FilmBaseProfileKernel::usable(kernel.get_film_profile().get())) {
    state.SkipWithError("the film profile did not load");
    return;
  }
  baseline().measure(state, [&] { kernel.process(); });
}

// The print step per frame: update renders the 65³ table, then the image runs.
void BM_FilmPrint(benchmark::State& state) {
  State settings;
  settings.print_options.exposure = 0.5f;
  settings.print_options.print_film_emulation = true;
  const bench::Frame& frame = baseline().frame();
  FilmPrintKernel kernel(opencl_test::queue(), settings, frame.source, frame.destination, true);
  baseline().measure(state, [&] {
    kernel.update(settings);
    kernel.process();
  });
}

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmPrint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
