// FastBlur (weight mode 0) against OpenCV's separable filter with the same weights and edge
// (repeated) on one 1920x1080 RGBA float frame, in place as the bloom's inverse-mask blur
// runs it; OpenCV runs on every core (row strips through cv::parallel_for_), and its result
// is checked equal to ours within 1e-6 (more for tables over 256 taps) before the timing. GaussianBlur runs at the
// halation's default radii.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/bench_queue.h"
#include "bench/bench_settings.h"
#include "bench/opencv_blur.h"
#include "bench/ratio.h"
#include "gpu/backend.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/gaussian_blur.h"

namespace vantrell {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
using Clock = std::chrono::steady_clock;

std::vector<float> frame() {
  std::vector<float> pixels(std::size_t(kWidth) * kHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = float((i * 7919) % 1021) / 1021.0f;
  return pixels;
}

Texture frame_texture(QueueHandle queue, const std::vector<float>& pixels) {
  return TextureHolder::Make(queue, make_texture_desc_2d(kWidth, kHeight, kPixelFloatFull),
                             pixels.data());
}

using bench::opencv_blur;

void BM_FastBlurAgainstOpenCV(benchmark::State& state) {
  const QueueHandle queue = bench_queue();
  if (!queue) {
    state.SkipWithError("no OpenCL device");
    return;
  }
  const float radius = float(state.range(0)) / 10.0f;
  const std::vector<float> pixels = frame();
  const Texture texture = frame_texture(queue, pixels);
  FastBlur blur(queue, texture, texture, radius, 0);
  const std::vector<float>& table = blur.get_table().weights;
  const cv::Mat weights(1, int(table.size()), CV_32F, const_cast<float*>(table.data()));
  const cv::Mat image(kHeight, kWidth, CV_32FC4, const_cast<float*>(pixels.data()));
  cv::Mat rows_done(kHeight, kWidth, CV_32FC4), out(kHeight, kWidth, CV_32FC4);
  blur.process();
  opencv_blur(image, rows_done, out, weights);
  std::vector<float> ours(pixels.size());
  texture->read(ours.data(), 0);
  double difference = 0.0;
  const auto* theirs = reinterpret_cast<const float*>(out.data);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    difference = std::max(difference, double(std::fabs(ours[i] - theirs[i])));
  }
  state.counters["max_difference"] = difference;
  // A float sum's rounding grows with its terms: 1e-6 up to 256 taps, in proportion beyond.
  const double tolerance = 1e-6 * std::max(1.0, double(table.size()) / 256.0);
  if (difference > tolerance) {
    char error[96];
    std::snprintf(error, sizeof error, "OpenCV's result differs by %g", difference);
    state.SkipWithError(error);
    return;
  }
  char name[64];
  std::snprintf(name, sizeof name, "FastBlur r = %.1f", radius);
  bench::measure_ratio(
      state, name, "OpenCV on all cores",
      [&] {
        blur.process();
        backend().finish(queue);
      },
      [&] { opencv_blur(image, rows_done, out, weights); });
}

void BM_GaussianBlurHalation(benchmark::State& state) {
  const QueueHandle queue = bench_queue();
  if (!queue) {
    state.SkipWithError("no OpenCL device");
    return;
  }
  const float rx = float(state.range(0)) / 1e6f;
  const float ry = float(state.range(1)) / 1e6f;
  const Texture texture = frame_texture(queue, frame());
  ChannelTransform transform;
  transform.slope = {9.525f, 6.525f, 4.0f, 0.0f};
  transform.offset = {1.0f, 1.0f, 1.0f, 0.0f};
  transform.transform = {1, 1, 0, 0};
  transform.direction = ChannelTransform::kForward;
  GaussianBlur blur(queue, texture, texture, {rx, ry, 0.0f, 0.0f}, transform, 0, 1e-8f);
  blur.process();
  backend().finish(queue);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    blur.process();
    backend().finish(queue);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

// Radii in tenths of a pixel: 8, 64 and 268.8.
BENCHMARK(BM_FastBlurAgainstOpenCV)
    ->Arg(80)->Arg(640)->Arg(2688)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(5));
// The halation's default radii at 1080p, in millionths: the first pass (2.574015, 1.2870076)
// and the second (3.8610227, 1.9305114).
BENCHMARK(BM_GaussianBlurHalation)
    ->Args({2574015, 1287008})->Args({3861023, 1930511})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(5));

}  // namespace
}  // namespace vantrell
