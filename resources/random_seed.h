#pragma once

#include <cstdint>

namespace vantrell {

// A seed for a random engine of the gates and patches: a value of the system's random
// device, or, after `seed_random_sources`, the next value of a fixed sequence. Guarded by
// a lock, so render threads may ask at the same time.
std::uint32_t random_seed();

// The test seam: from now on `random_seed` returns the sequence that starts from `seed`.
void seed_random_sources(std::uint64_t seed);

}  // namespace vantrell
