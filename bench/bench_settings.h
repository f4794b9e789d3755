#pragma once

#include <cstdlib>

namespace vantrell {

// CTest runs every benchmark once as a smoke test, with VANTRELL_BENCH_SMOKE set: the
// measuring settings below then ask for a single iteration.
inline bool bench_smoke_run() { return std::getenv("VANTRELL_BENCH_SMOKE") != nullptr; }

// For ->Iterations(…).
inline long bench_iterations(long measured) { return bench_smoke_run() ? 1 : measured; }

// For ->MinTime(…), in seconds (a positive time: the first iteration already exceeds it).
inline double bench_min_time(double measured) { return bench_smoke_run() ? 1e-9 : measured; }

}  // namespace vantrell
