// The main of every benchmark: runs them, then prints each ratio of bench/ratio.h and each
// row of bench/chain_bound.h.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bound_lines.h"
#include "bench/ratio.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& lines = vantrell::bench::ratio_lines();
  if (!lines.empty()) std::printf("\nRatios (time of the case / time of its peer, fastest runs):\n");
  for (const auto& line : lines) std::printf("%s\n", line.c_str());
  const auto& rows = vantrell::bench::bound_lines();
  if (!rows.empty()) {
    std::printf("\nBounds (time per frame, bytes read and written, those bytes at the copy bandwidth):\n");
  }
  for (const auto& row : rows) std::printf("%s\n", row.c_str());
  return 0;
}
