// The overscan step and film damage on a UHD frame, each against a copy (`vs_copy`); the overscan
// step's transform and overlay against loops of their maths on every core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/all_cores.h"
#include "bench/bench_settings.h"
#include "bench/host_image.h"
#include "bench/ratio.h"
#include "bench/vs_copy.h"
#include "kernels/film_damage.h"
#include "kernels/overscan.h"
#include "kernels/overscan_assembly.h"
#include "resources/gate_repository.h"
#include "resources/gates_cache.h"

namespace vantrell {
namespace {

using bench::frame;

// The number of perforation frames of the default gate on a frame of `desc`: every image of
// its strip list for each side, one for both when the sides' pieces have one size.
std::size_t perforation_frames(const State& effect, const TextureDesc& desc) {
  const auto gate = find_gate_by_name(effect.overscan.id);
  const auto split = get_gates_cache()->get_gate_frame(testing::queue(), desc, false);
  if (!gate || !split || !gate->perforations[0].images) return 0;
  const bool one_size = split->left->get_width() == split->right->get_width() &&
                        split->left->get_height() == split->right->get_height();
  return gate->perforations[0].images->size() * (one_size ? 1 : 2);
}

// The default gate. Untimed runs first prepare its gate frame and every perforation frame
// (each frame draws two strips), so every frame timed finds its textures prepared.
void BM_Overscan(benchmark::State& state) {
  State effect;
  effect.overscan.enabled = true;
  const auto run = [&] {
    OverscanKernel(testing::queue(), effect, frame().source, frame().destination, true).process();
  };
  run();
  const std::size_t frames = perforation_frames(effect, frame().source->get_desc());
  for (int i = 0; i < 1000 && get_gates_cache()->perforation_frame_count() < frames; ++i) run();
  state.counters["perforation_frames"] = static_cast<double>(get_gates_cache()->perforation_frame_count());
  bench::measure_vs_copy(state, run);
}

State default_gate() {
  State effect;
  effect.overscan.enabled = true;
  return effect;
}

constexpr int kW = int(bench::kWidth), kH = int(bench::kHeight);
constexpr const char* kHostLoop = "C++ loop of its maths on all cores";

// `body(x, y, i)` for every pixel of the UHD frame, rows split over every core.
template <class Body>
void every_pixel(const Body& body) {
  bench::parallel_strips(std::size_t(kH), [&](std::size_t begin, std::size_t end) {
    for (int y = int(begin); y < int(end); ++y) {
      for (int x = 0; x < kW; ++x) body(x, y, std::size_t(y) * std::size_t(kW) + std::size_t(x));
    }
  });
  benchmark::ClobberMemory();
}

// The lens scale of the default gate on the frame of `storage` (as the step runs it, not turned)
// against the same maths per pixel on the float frame: the source position, the inside test, a
// linear read with edges clamped.
void BM_OverscanTransformVsHostLoop(benchmark::State& state, bench::Storage storage) {
  const auto gate = find_gate_by_name(default_gate().overscan.id);
  const OverscanPlacement p =
      overscan_placement(*gate, PixelSize{bench::kWidth, bench::kHeight}, default_gate().overscan);
  TransformKernel kernel(testing::queue(), {-p.g, -p.h, 0.0f, p.lens, p.lens}, frame(storage).source,
                         frame(storage).destination, true);
  const bench::HostImage source = bench::host_image(frame().source);
  std::vector<vntr_float4> out(source.texels.size());
  const vntr_float2 size = vntr_make_float2(float(kW), float(kH));
  const vntr_float4 black = vntr_make_float4(0.0f, 0.0f, 0.0f, 1.0f);
  bench::measure_ratio(
      state, storage == bench::Storage::Half ? "overscan transform, half frame" : "overscan transform", kHostLoop,
      [&] { kernel.process(); },
      [&] {
        every_pixel([&](int x, int y, std::size_t i) {
          const vntr_float2 uv = vntr_overscan_transform_turned(vntr_make_float2(float(x) + 0.5f, float(y) + 0.5f),
                                                                size, p.lens, p.lens, -p.g, -p.h, 1.0f, 0.0f);
          const vntr_float2 q = vntr_make_float2(uv.x * size.x, uv.y * size.y);
          if (!vntr_overscan_inside(q, size)) {
            out[i] = black;
            return;
          }
          int x0, x1, y0, y1;
          float ax, ay;
          vntr_overscan_taps(q.x - 0.5f, kW - 1, &x0, &x1, &ax);
          vntr_overscan_taps(q.y - 0.5f, kH - 1, &y0, &y1, &ay);
          out[i] = bench::lerp4(bench::lerp4(source.at(x0, y0), source.at(x1, y0), ax),
                                bench::lerp4(source.at(x0, y1), source.at(x1, y1), ax), ay);
        });
      });
}

// The transform with the in-gate vignette drawn in its pass, on the half-float frame, against the
// transform and then the vignette as its own pass over the transform's output.
void BM_OverscanTransformVignette(benchmark::State& state) {
  State effect = default_gate();
  effect.vignette_options.enabled = true;
  const auto gate = find_gate_by_name(effect.overscan.id);
  const OverscanPlacement p = overscan_placement(*gate, PixelSize{bench::kWidth, bench::kHeight}, effect.overscan);
  const bench::Frame& f = frame(bench::Storage::Half);
  const TransformKernel::Transform t{-p.g, -p.h, 0.0f, p.lens, p.lens};
  TransformKernel fused(testing::queue(), t, f.source, f.destination, true);
  fused.set_vignette(VignetteKernel::args(effect.vignette_options, bench::kWidth, nullptr));
  TransformKernel transform(testing::queue(), t, f.source, f.destination, true);
  VignetteKernel vignette(testing::queue(), effect, f.destination, f.destination, true);
  bench::measure_ratio(
      state, "overscan transform + vignette", "the two passes", [&] { fused.process(); },
      [&] {
        transform.process();
        vignette.process();
      });
}

// The default gate's layer (gate frame and one pair of perforation strips) over the float frame,
// its mask written, against the same maths per pixel: the window column and repeated row, the
// layer's texels composed from the gate frame and the strips, read linearly (texels of no weight
// skipped), laid over the picture.
void BM_OverscanOverlayVsHostLoop(benchmark::State& state) {
  const State effect = default_gate();
  const QueueHandle queue = testing::queue();
  const auto layer =
      OverscanAssembler(frame().source, find_gate_by_name(effect.overscan.id), effect.overscan).assemble();
  const Texture mask = TextureHolder::Make(queue, frame().source->get_desc());
  const OverscanOverlayKernel::Window window =
      OverscanOverlayKernel::centred(*layer->gate, bench::kWidth, bench::kHeight);
  OverscanOverlayKernel kernel(queue, frame().source, frame().destination, layer->gate, 1.0f, true);
  kernel.set_window(window);
  kernel.set_strips({layer->left_strip, layer->right_strip, layer->params, mask});
  const bench::HostImage picture = bench::host_image(frame().source), gate = bench::host_image(layer->gate);
  const bench::HostImage left = bench::host_image(layer->left_strip), right = bench::host_image(layer->right_strip);
  std::vector<vntr_float4> out(picture.texels.size());
  std::vector<vntr_float4> cover(picture.texels.size());
  const overscan_params_t o = layer->params;
  const float light = std::exp2(o.perforation.exposure);
  const vntr_float2 lo =
      vntr_make_float2(o.perforation.l_offset.x * float(gate.width), o.perforation.l_offset.y * float(gate.height));
  const vntr_float2 ro =
      vntr_make_float2(o.perforation.r_offset.x * float(gate.width), o.perforation.r_offset.y * float(gate.height));
  const math::float2 offset = OverscanOverlayKernel::offset(*frame().destination, window);
  const int ew = int(window.width), eh = int(window.height);
  const auto strip = [](const bench::HostImage& t, vntr_float2 origin, int x, int y, bool mirrored) {
    int tx, ty;
    if (!vntr_overscan_piece_texel(x, y, origin, t.width, t.height, 1, mirrored, &tx, &ty)) {
      return vntr_make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return t.at(tx, ty);
  };
  const auto texel = [&](int x, int y, float* m) {
    x += int(window.x);
    y += int(window.y);
    return vntr_overscan_layer(&o, light, gate.at(x, y), strip(left, lo, x, y, false), strip(right, ro, x, y, true), m);
  };
  bench::measure_ratio(
      state, "overscan overlay", kHostLoop, [&] { kernel.process(); },
      [&] {
        every_pixel([&](int x, int y, std::size_t i) {
          const float cx = float(x) + 0.5f, cy = float(y) + 0.5f, qx = cx - offset.x();
          if (qx < 0.0f || qx >= float(ew)) {
            out[i] = picture.texels[i];
            cover[i] = vntr_make_float4(1.0f, 1.0f, 1.0f, 1.0f);
            return;
          }
          const float row = vntr_overscan_repeat_row(cy, offset.y(), float(eh));
          const vntr_float4 base = picture.at(x, std::clamp(int(std::floor(row)), 0, kH - 1));
          int x0, x1, y0, y1;
          float ax, ay, m0, m1, n0, n1;
          vntr_overscan_taps(qx - 0.5f, ew - 1, &x0, &x1, &ax);
          vntr_overscan_taps(vntr_overscan_window_row(cy - offset.y(), float(eh)), eh - 1, &y0, &y1, &ay);
          vntr_float4 c = texel(x0, y0, &m0);
          if (ax != 0.0f) {
            c = bench::lerp4(c, texel(x1, y0, &m1), ax);
            m0 += (m1 - m0) * ax;
          }
          if (ay != 0.0f) {
            vntr_float4 d = texel(x0, y1, &n0);
            if (ax != 0.0f) {
              d = bench::lerp4(d, texel(x1, y1, &n1), ax);
              n0 += (n1 - n0) * ax;
            }
            c = bench::lerp4(c, d, ay);
            m0 += (n0 - m0) * ay;
          }
          out[i] = vntr_overscan_overlay(base, c, 1.0f);
          cover[i] = vntr_make_float4(m0, m0, m0, 1.0f);
        });
      });
}

// Patch textures are decoded and uploaded by a first run that is not counted.
void measure_damage(benchmark::State& state, const State& effect) {
  const auto run = [&] {
    FilmDamageKernel(testing::queue(), effect, frame().source, frame().destination, true)
        .process();
  };
  run();
  bench::measure_vs_copy(state, run);
}

State damage_state() {
  State effect;
  effect.film_damage.enabled = true;
  effect.film_damage.amount_jitter = false;
  return effect;
}

void BM_FilmDamageDust14(benchmark::State& state) {
  State effect = damage_state();
  for (auto& type : effect.film_damage.get_damage_types()) {
    type.enabled = type.id == "dust";
    type.amount.value = 14.0f;
  }
  measure_damage(state, effect);
}

void BM_FilmDamageAllTypes(benchmark::State& state) { measure_damage(state, damage_state()); }

// A case timed with its peer by bench::measure_ratio.
void timed_against_peer(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_iterations(10));
}

BENCHMARK(bench::BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overscan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OverscanTransformVsHostLoop, full, bench::Storage::Full)->Apply(timed_against_peer);
BENCHMARK_CAPTURE(BM_OverscanTransformVsHostLoop, half, bench::Storage::Half)->Apply(timed_against_peer);
BENCHMARK(BM_OverscanTransformVignette)->Apply(timed_against_peer);
BENCHMARK(BM_OverscanOverlayVsHostLoop)->Apply(timed_against_peer);
BENCHMARK(BM_FilmDamageDust14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmDamageAllTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
