// The output blend, the two views and gate weave on a UHD frame, each against a copy of the
// same frame (`vs_copy`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "kernels/clipping_colors.h"
#include "kernels/false_colors.h"
#include "kernels/gate_weave.h"
#include "kernels/output_blend.h"
#include "state/output.h"

namespace vantrell {
namespace {

using bench::frame;

// Legend on: both legends fitted to the frame and three passes, as a new kernel of the Post
// chain does per frame; legend off: the mapping alone.
void BM_FalseColors(benchmark::State& state, bool legend) {
  bench::measure_vs_copy(state, [legend] {
    FalseColorsKernel(testing::queue(), legend, frame().source, frame().destination, true)
        .process();
  });
}

void BM_ClippingColors(benchmark::State& state) {
  const states::ClippingColors levels;
  bench::measure_vs_copy(state, [&] {
    ClippingColorsKernel(testing::queue(), {levels.low, levels.high}, frame().source,
                         frame().destination, true)
        .process();
  });
}

void BM_OutputBlend(benchmark::State& state) {
  State effect;
  effect.output.opacity.value = 50.0f;
  bench::measure_vs_copy(state, [&] {
    OutputBlendKernel(testing::queue(), effect, frame().source, frame().destination,
                      frame().destination, true)
        .process();
  });
}

State weave() {
  State effect;
  effect.gate_weave.scale = 0.99f;
  effect.gate_weave.translate_x = 0.002f;
  effect.gate_weave.translate_y = -0.001f;
  effect.gate_weave.angle = 0.001f;
  return effect;
}

// In place, as the Post chain runs it: the weave into a scratch texture, then its copy back.
void BM_GateWeave(benchmark::State& state) {
  const State effect = weave();
  bench::measure_vs_copy(state, [&] {
    GateWeaveKernel(testing::queue(), effect, frame().destination, frame().destination, true)
        .process();
  });
}

// Gate weave out of place on the half-float frame against the same maths (shared/gate_weave.h)
// in a loop on every core over float pixels: the frame's map, the inside test, a bilinear
// read with edges clamped.
void BM_GateWeaveVsHostLoop(benchmark::State& state) {
  const State effect = weave();
  const bench::Frame& half = frame(bench::Storage::Half);
  GateWeaveKernel kernel(testing::queue(), effect, half.source, half.destination, true);
  constexpr int w = int(bench::kWidth), h = int(bench::kHeight);
  std::vector<vntr_float4> pixels(std::size_t(w) * h), out(pixels.size());
  frame().source->read(pixels.data(), 0);
  const VNTR_GateWeaveMap m = GateWeaveKernel::args(effect, w, h);
  const auto texel = [&](int x, int y) {
    return pixels[std::size_t(std::clamp(y, 0, h - 1)) * w + std::size_t(std::clamp(x, 0, w - 1))];
  };
  const auto lerp = [](vntr_float4 a, vntr_float4 b, float f) {
    return vntr_make_float4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f);
  };
  const auto bilinear = [&](vntr_float2 uv) {
    const float u = uv.x * float(w) - 0.5f, v = uv.y * float(h) - 0.5f;
    const float bu = std::floor(u), bv = std::floor(v);
    const int x = int(bu), y = int(bv);
    return lerp(lerp(texel(x, y), texel(x + 1, y), u - bu), lerp(texel(x, y + 1), texel(x + 1, y + 1), u - bu), v - bv);
  };
  bench::measure_ratio(
      state, "gate weave", "C++ loop of its maths on all cores", [&] { kernel.process(); },
      [&] {
        bench::parallel_strips(std::size_t(h), [&](std::size_t begin, std::size_t end) {
          for (std::size_t y = begin; y < end; ++y) {
            for (int x = 0; x < w; ++x) {
              const vntr_float2 at = vntr_gate_weave_mapped(m.origin, m.along_x, m.along_y, float(x), float(y));
              const std::size_t i = y * std::size_t(w) + std::size_t(x);
              out[i] = vntr_gate_weave_inside(at) ? bilinear(at) : pixels[i];
            }
          }
        });
        benchmark::ClobberMemory();
      });
}

BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FalseColors, legend_on, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FalseColors, legend_off, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClippingColors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OutputBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GateWeave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GateWeaveVsHostLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));

}  // namespace
}  // namespace vantrell
