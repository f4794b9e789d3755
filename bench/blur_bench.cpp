// FastBlur (weight mode 0) against cv::GaussianBlur with the same Gaussian (4 ceil(r) - 1
// taps, sigma = 2r / 3) on one 1920x1080 RGBA float frame, in place as the bloom's
// inverse-mask blur runs it; counter "opencv_over_fastblur" is OpenCV's time over ours,
// both the fastest of their runs (the machine is shared, so the minimum is the steadiest
// figure). GaussianBlur runs at the halation's default radii.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "bench/bench_queue.h"
#include "bench/bench_settings.h"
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

// Seconds of one in-place FastBlur, finished on the device.
double fast_blur_seconds(QueueHandle queue, const Texture& texture, float radius) {
  const auto t0 = Clock::now();
  FastBlur(queue, texture, texture, radius, 0).process();
  backend().finish(queue);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The fastest of up to three runs, fewer when one run takes over a second.
double opencv_seconds(const std::vector<float>& pixels, float radius) {
  const int ksize = 4 * int(std::ceil(radius)) - 1;
  cv::Mat image(kHeight, kWidth, CV_32FC4, const_cast<float*>(pixels.data()));
  cv::Mat out;
  double best = 1e9;
  for (int run = 0; run < 3 && best > 0.0 && (run == 0 || best < 1.0); ++run) {
    const auto t0 = Clock::now();
    cv::GaussianBlur(image, out, cv::Size(ksize, ksize), 2.0 * radius / 3.0, 2.0 * radius / 3.0,
                     cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(out.data);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

void BM_FastBlurAgainstOpenCV(benchmark::State& state) {
  const QueueHandle queue = bench_queue();
  if (!queue) {
    state.SkipWithError("no OpenCL device");
    return;
  }
  const float radius = float(state.range(0)) / 10.0f;
  const std::vector<float> pixels = frame();
  const Texture texture = frame_texture(queue, pixels);
  fast_blur_seconds(queue, texture, radius);  // builds the program, warms the allocator
  double ours = 1e9;
  for (auto _ : state) {
    const double seconds = fast_blur_seconds(queue, texture, radius);
    ours = std::min(ours, seconds);
    state.SetIterationTime(seconds);
  }
  if (bench_smoke_run()) return;  // the OpenCV reference alone takes seconds
  const double theirs = opencv_seconds(pixels, radius);
  state.counters["opencv_ms"] = theirs * 1e3;
  state.counters["opencv_over_fastblur"] = theirs / ours;
  std::printf("radius %.1f: FastBlur %.1f ms, cv::GaussianBlur %.1f ms, ratio %.1fx\n", radius,
              ours * 1e3, theirs * 1e3, theirs / ours);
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
