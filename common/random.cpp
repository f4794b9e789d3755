/*
 * Keeps one process-wide array of engines per engine type, indexed by the stream's enum value.
 */
#include "common/random.h"

#include <array>

namespace vantrell::random {

namespace {

template <typename E, typename S>
std::array<E, static_cast<std::size_t>(S::kCount)>& engines() {
  // Built on the first call, while concurrent first callers wait; kCount must stay last because it
  // sets the size.
  static std::array<E, static_cast<std::size_t>(S::kCount)> all;
  return all;
}

}  // namespace

Engine& engine(Stream stream) {
  return engines<Engine, Stream>()[static_cast<std::size_t>(stream)];
}

Engine64& engine(Stream64 stream) {
  return engines<Engine64, Stream64>()[static_cast<std::size_t>(stream)];
}

void seed_all(std::uint32_t value) {
  for (auto& e : engines<Engine, Stream>()) e.seed(value);
  for (auto& e : engines<Engine64, Stream64>()) e.seed(value);
}

}  // namespace vantrell::random
