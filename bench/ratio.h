#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

// A case reported as a ratio to a peer measured in the same run: each iteration times the
// case and then the peer (each waits for its own result); the benchmark's time is the case's
// and counter `ratio` its fastest time over the peer's fastest (the machine is shared, so
// the minimum is the steadiest figure). The ratios are printed again after every benchmark
// has run (bench_main.cpp):
//   bench::measure_ratio(state, "PassKernel copy", "all-core memcpy", [&] { copy_frame(); },
//                        [&] { all_core_memcpy(dst, src, bytes); });
//   BENCHMARK(BM_Copy)->UseManualTime();
// A case that returns a double times itself: that is its time in seconds (a render whose
// host transfers are not the case's).
namespace vantrell::bench {

// The lines bench_main.cpp prints last.
inline std::vector<std::string>& ratio_lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Sets the line of a case: the benchmark library runs a case several times while it settles
// the iteration count, and the last run is the one it reports.
inline void set_ratio_line(const std::string& name, const std::string& line) {
  static std::vector<std::string> names;  // of ratio_lines(), in order
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) {
    names.push_back(name);
    ratio_lines().push_back(line);
  } else {
    ratio_lines()[static_cast<std::size_t>(found - names.begin())] = line;
  }
}

template <class Run, class Peer>
void measure_ratio(benchmark::State& state, const std::string& name, const std::string& peer_name,
                   const Run& run, const Peer& peer) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](const auto& f) {
    const auto t0 = Clock::now();
    if constexpr (std::is_same_v<decltype(f()), double>) {
      return f();
    } else {
      f();
      return std::chrono::duration<double>(Clock::now() - t0).count();
    }
  };
  run();  // warms up: programs, tables, the memory pool
  peer();
  double ours = 1e30, theirs = 1e30;
  for (auto _ : state) {
    const double t = seconds(run);
    ours = std::min(ours, t);
    theirs = std::min(theirs, seconds(peer));
    state.SetIterationTime(t);
  }
  const double ratio = ours / theirs;
  state.counters["ratio"] = ratio;
  state.counters["peer_ms"] = theirs * 1e3;
  char line[256];
  std::snprintf(line, sizeof line, "%-34s %8.2f ms  %6.2fx  %s (%.2f ms)", name.c_str(),
                ours * 1e3, ratio, peer_name.c_str(), theirs * 1e3);
  set_ratio_line(name, line);
}

}  // namespace vantrell::bench
