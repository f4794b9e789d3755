// Halation, bloom, their mixer and chromatic aberration reduction on a UHD frame at their
// defaults with the effect enabled, against a plain copy of the same frame, on the first
// OpenCL device. Each run reports `vs_copy`: its time per frame over the copy's, measured in
// the same process. (Bloom's widest blur is measured against OpenCV in blur_bench.)
#include <benchmark/benchmark.h>

#include "bench/vs_copy.h"
#include "kernels/bloom.h"
#include "kernels/ca_reduction.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"

namespace vantrell {
namespace {

using bench::BM_Copy;

template <class K>
void BM_Effect(benchmark::State& state) {
  State settings;
  settings.halation_options.enabled = true;
  settings.bloom_options.enabled = true;
  settings.input.ca_reduction.enabled = true;
  bench::measure_vs_copy(state, [&] {
    K(testing::queue(), settings, {}, {}, true)
        .process(bench::frame().source, bench::frame().destination);
  });
}

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
// Worked at 1920x1080.
BENCHMARK(BM_Effect<HalationKernel>)->Name("BM_Halation")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Effect<FilmBloomKernel>)->Name("BM_Bloom")->Unit(benchmark::kMillisecond)->UseRealTime();
// Both effects on.
BENCHMARK(BM_Effect<HalationBloomMixer>)
    ->Name("BM_HalationBloomMixer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Worked at 1280x720.
BENCHMARK(BM_Effect<CAReductionKernel>)
    ->Name("BM_CAReduction")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vantrell
