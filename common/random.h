#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <type_traits>

namespace vantrell::random {

// A Mersenne Twister shared by render threads, guarded by its own lock and seeded once
// from the system's random device. Tests seed it through `seed_all`.
template <typename Twister>
class BasicEngine {
 public:
  // 32 or 64 bits, as the twister's word.
  using result_type = std::conditional_t<Twister::word_size == 64, std::uint64_t, std::uint32_t>;

  BasicEngine() : engine_(std::random_device{}()) {}
  result_type next() {
    std::lock_guard lock(mutex_);
    return static_cast<result_type>(engine_());
  }
  // u = (next() >> (bits - 24)) x 2^-24, in [0, 1).
  float uniform01() {
    constexpr int kShift = static_cast<int>(Twister::word_size) - 24;
    return static_cast<float>(next() >> kShift) * (1.0f / 16777216.0f);
  }
  // a + (b - a) x u.
  float uniform(float a, float b) { return a + (b - a) * uniform01(); }
  void seed(std::uint32_t value) {
    std::lock_guard lock(mutex_);
    engine_.seed(value);
  }
  // Runs `f` with the engine held, for callers that need a standard distribution or
  // several draws in a row (e.g. a shuffle).
  template <typename F>
  auto with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(engine_);
  }

 private:
  std::mutex mutex_;
  Twister engine_;
};

using Engine = BasicEngine<std::mt19937>;
using Engine64 = BasicEngine<std::mt19937_64>;

// The process-wide engines, one per consumer so that their sequences do not interleave.
enum class Stream { TimeCurves, Grain, Patches, ScanGrain, kCount };
Engine& engine(Stream stream);

// The 64-bit ones: the gate frame draws, the damage patches' choice and parameters, and the
// damage amount jitter.
enum class Stream64 { Gates, DamagePatches, DamageJitter, kCount };
Engine64& engine(Stream64 stream);

// The test seam: reseeds every process-wide engine.
void seed_all(std::uint32_t value);

}  // namespace vantrell::random
