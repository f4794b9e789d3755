#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace vantrell::random {

// A 32-bit Mersenne Twister shared by render threads, guarded by its own lock and seeded
// once from the system's random device. Tests seed it through `seed`.
class Engine {
 public:
  Engine();
  std::uint32_t next();
  // u = (next() >> 8) x 2^-24, in [0, 1).
  float uniform01();
  // a + (b - a) x u.
  float uniform(float a, float b);
  void seed(std::uint32_t value);
  // Runs `f` with the engine held, for callers that need a standard distribution or
  // several draws in a row (e.g. a shuffle).
  template <typename F>
  auto with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(engine_);
  }

 private:
  std::mutex mutex_;
  std::mt19937 engine_;
};

// The process-wide engines, one per consumer so that their sequences do not interleave.
enum class Stream { TimeCurves, Grain, Patches, Gates, ScanGrain, kCount };
Engine& engine(Stream stream);

// The test seam: reseeds every process-wide engine.
void seed_all(std::uint32_t value);

}  // namespace vantrell::random
