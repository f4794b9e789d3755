// Halation, bloom, their mixer and chromatic aberration reduction on a UHD frame at their
// defaults with the effect enabled, against a plain copy of the same frame, on the first
// OpenCL device. Each run reports `vs_copy`: its time per frame over the copy's, measured in
// the same process. Bloom, whose blurs set its time, is also timed against its blurs alone on a
// host peer: OpenCV's separable filter with the same tables at the working size, on every core
// (`ratio`; the peer leaves out every other pass, so it is a lower bound of a host bloom). Each
// blur alone is measured against the same peer in blur_bench.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/bench_settings.h"
#include "bench/opencv_blur.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "gpu/backend.h"
#include "gpu/kernels/fast_blur.h"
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

// The bloom at its defaults on the UHD frame against its five blurs on the host.
void BM_BloomVsHostBlurs(benchmark::State& state) {
  State settings;
  settings.bloom_options.enabled = true;
  const FilmBloomKernel::Args a = FilmBloomKernel::args(settings.bloom_options, bench::frame().source->get_desc());
  const EdgesDetector probe(testing::queue(), a.edges);
  const float radii[] = {probe.softening_radius(), a.edges.edge_radius, a.emitter.inverse_radius,
                         a.emitter.diffusion, a.wide_radius};
  std::vector<GaussianTable> tables;
  for (const float r : radii) tables.push_back(fast_blur_table(r, 0));
  const int w = int(a.work.width), h = int(a.work.height);
  cv::Mat image(h, w, CV_32FC4, cv::Scalar(0.25f, 0.5f, 0.75f, 1.0f)), rows_done(h, w, CV_32FC4),
      out(h, w, CV_32FC4);
  char name[64];
  std::snprintf(name, sizeof name, "bloom at UHD (blurs at %dx%d)", w, h);
  bench::measure_ratio(
      state, name, "its 5 blurs in OpenCV on all cores",
      [&] {
        FilmBloomKernel(testing::queue(), settings, {}, {}, true)
            .process(bench::frame().source, bench::frame().destination);
        backend().finish(testing::queue());
      },
      [&] {
        for (const GaussianTable& t : tables) {
          const cv::Mat weights(1, t.taps(), CV_32F, const_cast<float*>(t.weights.data()));
          bench::opencv_blur(image, rows_done, out, weights);
        }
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
BENCHMARK(BM_BloomVsHostBlurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(3));
// Worked at 1280x720.
BENCHMARK(BM_Effect<CAReductionKernel>)
    ->Name("BM_CAReduction")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vantrell
