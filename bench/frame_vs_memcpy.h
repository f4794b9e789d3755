#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "tools/ofxhost/plugin.h"

namespace vantrell::bench {

// Times each render of the instance as the iteration's manual time, beside a memcpy of the
// source frame in the same iteration; the counter "ratio_to_memcpy" is their ratio.
inline void time_renders_vs_memcpy(benchmark::State& state, ofxhost::Instance& instance,
                                   const ofxhost::HostImage& source, const ofxhost::RenderRequest& request) {
  using Clock = std::chrono::steady_clock;
  std::vector<unsigned char> copy(source.pixels.size());
  double frame_seconds = 0.0;
  double memcpy_seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (instance.render(request) != kOfxStatOK) state.SkipWithError("render failed");
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), source.pixels.data(), copy.size());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    const double frame = std::chrono::duration<double>(t1 - t0).count();
    frame_seconds += frame;
    memcpy_seconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(frame);
  }
  state.counters["ratio_to_memcpy"] = frame_seconds / memcpy_seconds;
}

}  // namespace vantrell::bench
