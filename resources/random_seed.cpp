/*
 * Hands out engine seeds from one process-wide source whose lock covers both the random device and
 * the optional fixed engine.
 */
#include "resources/random_seed.h"

#include <mutex>
#include <optional>
#include <random>

namespace vantrell {
namespace {

struct Sources {
  std::mutex lock;
  std::random_device device;
  std::optional<std::mt19937_64> fixed;
};

Sources& sources() {
  static Sources s;
  return s;
}

}  // namespace

std::uint32_t random_seed() {
  Sources& s = sources();
  const std::lock_guard guard(s.lock);
  // The cast keeps the low 32 bits, so an engine value of 0x100000005 yields 5.
  return s.fixed ? static_cast<std::uint32_t>((*s.fixed)()) : s.device();
}

void seed_random_sources(std::uint64_t seed) {
  Sources& s = sources();
  const std::lock_guard guard(s.lock);
  s.fixed.emplace(seed);
}

}  // namespace vantrell
