// Chromatic aberration reduction at its defaults on a UHD frame: on half storage as the looks run
// it, its time against its bound (the bytes its launches read and write at the copy bandwidth of
// the same run, see chain_bound.h); on float storage against a lower bound of a host pipeline on
// every core (`ratio`): its three blurs at the working size in OpenCV, and its full-size pass in a
// C++ loop of the same shared maths over the same share of moved pixels as the step moves (the
// working images' other passes left out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/chain_bound.h"
#include "bench/opencv_blur.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "framework/shaders/shared/ca_reduction.h"
#include "gpu/kernels/gaussian_table.h"
#include "kernels/ca_reduction.h"
#include "tests/support/host_bilinear.h"

namespace vantrell {
namespace {

State ca_reduction_on() {
  State state;
  state.input.ca_reduction.enabled = true;
  return state;
}

void BM_CAReductionVsBound(benchmark::State& state) {
  constexpr bench::Storage kHalf = bench::Storage::Half;
  const bench::Frame& frame = bench::frame(kHalf);
  CAReductionKernel kernel(testing::queue(), ca_reduction_on(), {}, {}, true);
  const auto run = [&] { kernel.process(frame.source, frame.destination); };
  const double seconds = bench::seconds_per_iteration(state, run);
  const double bandwidth = bench::copy_bandwidth(kHalf);
  bench::report_bound(state, "", "CA reduction", seconds, bench::logged_bytes(run), bandwidth);
}

// An RGBA float working image in host memory.
struct HostImage {
  int w, h;
  std::vector<vntr_float4> texels;

  vntr_float4 sample(int x, int y, int frame_w, int frame_h) const {
    return testing::host_bilinear_at(
        [&](int tx, int ty) { return texels[std::size_t(ty) * std::size_t(w) + std::size_t(tx)]; }, w, h, x, y, frame_w,
        frame_h);
  }
};

void BM_CAReductionVsHostLoop(benchmark::State& state) {
  const bench::Frame& frame = bench::frame();  // float, so every moved pixel shows
  const State settings = ca_reduction_on();
  CAReductionKernel kernel(testing::queue(), settings, {}, {}, true);
  kernel.process(frame.source, frame.destination);
  const int fw = int(bench::kWidth), fh = int(bench::kHeight);
  std::vector<vntr_float4> source(std::size_t(fw) * std::size_t(fh)), out(source.size());
  frame.source->read(source.data(), 0);
  frame.destination->read(out.data(), 0);
  const auto moved = std::size_t(std::count_if(out.begin(), out.end(), [&](const vntr_float4& c) {
    const vntr_float4& s = source[std::size_t(&c - out.data())];
    return c.x != s.x || c.y != s.y || c.z != s.z;
  }));
  const double share = double(moved) / double(out.size());

  const CAReductionKernel::Args a = CAReductionKernel::args(settings.input.ca_reduction, frame.source->get_desc());
  const int w = int(a.work.width), h = int(a.work.height);
  // The path on (amount 1) over the share of the rows, a grey average.
  HostImage path{w, h, std::vector<vntr_float4>(std::size_t(w) * std::size_t(h), vntr_make_float4(0, 0, 0, 1))};
  std::fill_n(path.texels.begin(), std::size_t(std::lround(share * h)) * std::size_t(w), vntr_make_float4(1, 1, 1, 1));
  const HostImage average{w, h, std::vector<vntr_float4>(path.texels.size(), vntr_make_float4(0.5f, 0.5f, 0.5f, 1))};
  const EdgesDetector probe(testing::queue(), CAReductionKernel::kEdges);
  const GaussianTable tables[] = {gaussian_blur_table(a.blur_radius, CAReductionKernel::kHighlightsAccuracy),
                                  fast_blur_table(probe.softening_radius(), 0),
                                  fast_blur_table(CAReductionKernel::kEdges.edge_radius, 0)};
  cv::Mat image(h, w, CV_32FC4, cv::Scalar(0.25f, 0.5f, 0.75f, 1.0f)), rows_done(h, w, CV_32FC4),
      blurred(h, w, CV_32FC4);
  char name[96];
  std::snprintf(name, sizeof name, "CA reduction at UHD (%.0f%% moved)", share * 100.0);
  bench::measure_ratio(
      state, name, "its 3 blurs in OpenCV, its full-size pass in C++, all cores",
      [&] { kernel.process(frame.source, frame.destination); },
      [&] {
        for (const GaussianTable& t : tables) {
          const cv::Mat weights(1, t.taps(), CV_32F, const_cast<float*>(t.weights.data()));
          bench::opencv_blur(image, rows_done, blurred, weights);
        }
        bench::parallel_strips(std::size_t(fh), [&](std::size_t begin, std::size_t end) {
          for (int y = int(begin); y < int(end); ++y) {
            for (int x = 0; x < fw; ++x) {
              const std::size_t i = std::size_t(y) * std::size_t(fw) + std::size_t(x);
              const float m = vntr_ca_amount(path.sample(x, y, fw, fh));
              out[i] = m <= 0.0f ? source[i] : vntr_ca_move(source[i], average.sample(x, y, fw, fh), m);
            }
          }
        });
        benchmark::ClobberMemory();
      });
}

BENCHMARK(BM_CAReductionVsBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_iterations(10));
BENCHMARK(BM_CAReductionVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(5));

}  // namespace
}  // namespace vantrell
