// Halation, bloom, their mixer and chromatic aberration reduction on a UHD frame at their
// defaults with the effect enabled, against a plain copy of the same frame, on the first
// OpenCL device. Each run reports `vs_copy`: its time per frame over the copy's, measured in
// the same process. Bloom, whose blurs set its time, is also timed against its blurs alone on a
// host peer: OpenCV's separable filter with the same tables at the working size, on every core
// (`ratio`; the peer leaves out every other pass, so it is a lower bound of a host bloom). Each
// blur alone is measured against the same peer in blur_bench. Halation is timed against the same
// work on the host (halation_host.h): every pass it runs at its defaults, each an all-core loop of
// the shared maths, its blurs (the red and the green table of each of its three blurs, one channel
// each) in OpenCV; its set-up checks that the peer's frame is the device's. It is also timed against
// a lower bound: those blurs alone plus the layer maths with the working images read at the
// nearest texel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_settings.h"
#include "bench/halation_host.h"
#include "bench/host_image.h"
#include "bench/opencv_blur.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "framework/shaders/shared/halation.h"
#include "gpu/backend.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/gaussian_blur.h"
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

// One UHD frame of the effect K, finished.
template <class K>
void run_frame(const State& settings) {
  K(testing::queue(), settings, {}, {}, true).process(bench::frame().source, bench::frame().destination);
  backend().finish(testing::queue());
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
      [&] { run_frame<FilmBloomKernel>(settings); },
      [&] {
        for (const GaussianTable& t : tables) {
          const cv::Mat weights(1, t.taps(), CV_32F, const_cast<float*>(t.weights.data()));
          bench::opencv_blur(image, rows_done, out, weights);
        }
      });
}

// The halation at its defaults on the UHD frame against its blurs and its layer maths on the host, the
// working images read at the nearest texel: a lower bound of a host halation.
void BM_HalationVsHostLowerBound(benchmark::State& state) {
  State settings;
  settings.halation_options.enabled = true;
  const TextureDesc frame_desc = bench::frame().source->get_desc();
  const HalationKernel::Args a = HalationKernel::args(settings.halation_options, frame_desc);
  std::vector<cv::Mat> tables;
  for (const auto& radius : {a.radius, a.radius, a.second_radius}) {
    const GaussianBlur blur(testing::queue(), {}, {}, radius, a.first, 0, 1e-8f);
    for (const int channel : {0, 1}) {
      const GaussianTable& t = blur.get_table(channel);
      tables.emplace_back(1, t.taps(), CV_32F, const_cast<float*>(t.weights.data()));
    }
  }
  const int w = int(a.work.width), h = int(a.work.height), fw = int(frame_desc.width), fh = int(frame_desc.height);
  cv::Mat channel(h, w, CV_32F, cv::Scalar(0.5f)), rows_done(h, w, CV_32F), blurred(h, w, CV_32F);
  const cv::Mat work(h, w, CV_32FC4, cv::Scalar(0.6f, 0.5f, 0.4f, 1.0f));
  const cv::Mat source(fh, fw, CV_32FC4, cv::Scalar(0.25f, 0.5f, 0.75f, 1.0f));
  cv::Mat out(fh, fw, CV_32FC4);
  const HalationKernel::LayerArgs& l = a.layer;
  const auto layer_rows = [&](std::size_t begin, std::size_t end) {
    const float one[3] = {1.0f, 1.0f, 1.0f};
    for (std::size_t y = begin; y < end; ++y) {
      const float* s = source.ptr<float>(int(y));
      const float* r = work.ptr<float>(int(y) * h / fh);
      float* o = out.ptr<float>(int(y));
      for (int x = 0; x < fw; ++x) {
        const float* t = r + 4 * (x * w / fw);  // the working images' texel: r, w and m alike
        vntr_halation_layer_rgb(o + 4 * x, s + 4 * x, t, t, t, one, l.mask_mode, l.impact, l.scattering,
                                l.scattering_amp, l.defringe);
        o[4 * x + 3] = s[4 * x + 3];
      }
    }
  };
  char name[64];
  std::snprintf(name, sizeof name, "halation lower bound (blurs at %dx%d)", w, h);
  bench::measure_ratio(
      state, name, "its blurs in OpenCV and its layer maths on all cores",
      [&] { run_frame<HalationKernel>(settings); },
      [&] {
        for (const cv::Mat& t : tables) bench::opencv_blur(channel, rows_done, blurred, t);
        bench::parallel_strips(std::size_t(fh), layer_rows);
      });
}

// The halation at its defaults on the UHD frame against the same passes on the host. Stops when the
// peer's frame differs from the device's by more than kHalationPeerTolerance.
void BM_HalationVsHost(benchmark::State& state) {
  constexpr float kHalationPeerTolerance = 1e-3f;
  constexpr float kBlurAccuracy = 1e-8f;  // HalationKernel's
  State settings;
  settings.halation_options.enabled = true;
  const TextureDesc frame_desc = bench::frame().source->get_desc();
  const HalationKernel::Args a = HalationKernel::args(settings.halation_options, frame_desc);
  const int fw = int(frame_desc.width), fh = int(frame_desc.height);
  bench::HostHalation peer(a, fw, fh, kBlurAccuracy);
  const bench::HostImage frame = bench::host_image(bench::frame().source);
  const cv::Mat source(fh, fw, CV_32FC4, const_cast<vntr_float4*>(frame.texels.data()));
  cv::Mat out(fh, fw, CV_32FC4);

  run_frame<HalationKernel>(settings);
  peer.run(source, out);
  const bench::HostImage device = bench::host_image(bench::frame().destination);
  float largest = 0.0f;
  for (int y = 0; y < fh; ++y) {
    const vntr_float4* o = bench::row4(out, y);
    for (int x = 0; x < fw; ++x) {
      const vntr_float4& d = device.at(x, y);
      largest = std::max({largest, std::fabs(d.x - o[x].x), std::fabs(d.y - o[x].y), std::fabs(d.z - o[x].z)});
    }
  }
  if (!(largest <= kHalationPeerTolerance)) {
    std::fprintf(stderr, "halation's host peer differs from the device by %g\n", double(largest));
    std::abort();
  }
  state.counters["peer_difference"] = largest;

  char name[64];
  std::snprintf(name, sizeof name, "halation at UHD (works at %dx%d)", int(a.work.width), int(a.work.height));
  bench::measure_ratio(
      state, name, "the same passes on all cores (blurs in OpenCV)", [&] { run_frame<HalationKernel>(settings); },
      [&] { peer.run(source, out); });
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
BENCHMARK(BM_HalationVsHost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(3));
BENCHMARK(BM_HalationVsHostLowerBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(3));
// Worked at 1280x720.
BENCHMARK(BM_Effect<CAReductionKernel>)
    ->Name("BM_CAReduction")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vantrell
