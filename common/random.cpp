#include "common/random.h"

#include <array>

namespace vantrell::random {

Engine::Engine() : engine_(std::random_device{}()) {}

std::uint32_t Engine::next() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(engine_());
}

float Engine::uniform01() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float Engine::uniform(float a, float b) { return a + (b - a) * uniform01(); }

void Engine::seed(std::uint32_t value) {
  std::lock_guard lock(mutex_);
  engine_.seed(value);
}

namespace {

std::array<Engine, static_cast<std::size_t>(Stream::kCount)>& engines() {
  static std::array<Engine, static_cast<std::size_t>(Stream::kCount)> all;
  return all;
}

}  // namespace

Engine& engine(Stream stream) { return engines()[static_cast<std::size_t>(stream)]; }

void seed_all(std::uint32_t value) {
  for (auto& e : engines()) e.seed(value);
}

}  // namespace vantrell::random
