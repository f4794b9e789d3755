#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "bench/bench_settings.h"
#include "bench/bound_lines.h"
#include "bench/vs_copy.h"
#include "gpu/launch_log.h"
#include "processor/filter.h"
#include "tests/processor/chain_items.h"

// A chain's time per frame against its bound: the bytes its launches read and write (from the
// launch log) at the copy bandwidth of the same run. Counters `<prefix>seconds`, `bytes`,
// `bound` and `vs_bound`, for the whole chain and, as `<n>_<item>_*`, for each item that runs;
// each also a row of the table printed after the run.
namespace vantrell::bench {

// The launches of `run`.
template <class Run>
std::vector<LaunchRecord> logged_launches(const Run& run) {
  launch_log::clear();
  launch_log::set_enabled(true);
  run();
  launch_log::set_enabled(false);
  std::vector<LaunchRecord> records = launch_log::records();
  launch_log::clear();
  return records;
}

// The bytes that every texture and buffer argument of the launches spans.
inline double bytes_of(const std::vector<LaunchRecord>& records) {
  double bytes = 0.0;
  for (const auto& record : records) {
    bytes += std::accumulate(record.memory_lengths.begin(), record.memory_lengths.end(), 0.0);
  }
  return bytes;
}

template <class Run>
double logged_bytes(const Run& run) {
  return bytes_of(logged_launches(run));
}

// Bytes per second of a copy of a frame of the storage, measured in this run.
inline double copy_bandwidth(Storage storage) {
  return logged_bytes([storage] { copy_frame(storage); }) / copy_seconds(storage);
}

// `prefix` names the counters, `row_name` the table's row.
inline void report_bound(benchmark::State& state, const std::string& prefix, const std::string& row_name,
                         double seconds, double bytes, double bandwidth) {
  const double bound = bytes / bandwidth;
  state.counters[prefix + "seconds"] = seconds;
  state.counters[prefix + "bytes"] = bytes;
  state.counters[prefix + "bound"] = bound;
  state.counters[prefix + "vs_bound"] = seconds / bound;
  char row[256];
  std::snprintf(row, sizeof row, "%-48s %9.2f ms %9.1f MB %8.2f ms %6.2fx", row_name.c_str(), seconds * 1e3,
                bytes / 1e6, bound * 1e3, seconds / bound);
  bound_lines().push_back(row);
}

// Each enabled item of `filter` alone, from `source` into `work` (a texture of the frame's
// description), numbered from `first`; returns the number after the last.
inline int report_items(benchmark::State& state, const Filter& filter, const Texture& source, const Texture& work,
                        double bandwidth, int first = 1) {
  int n = first;
  const QueueHandle queue = filter.get_command_queue();
  for (const auto& item : filter.get_items()) {
    const int number = n++;
    if (!item->enabled || (!item->kernel && !item->filter)) continue;
    const auto run = [&] {
      if (item->kernel) {
        item->kernel->process(source, work);
      } else {
        item->filter->process(source, work, false);
      }
      backend().finish(queue);
    };
    const std::string name = item->filter ? item->filter->get_name() : testing::item_name(*item);
    const double bytes = logged_bytes(run);  // also the warm-up
    const int runs = static_cast<int>(bench_iterations(5));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    const std::string prefix = std::to_string(number) + "_" + name;
    report_bound(state, prefix + "_", "  " + prefix, seconds, bytes, bandwidth);
  }
  return n;
}

}  // namespace vantrell::bench
