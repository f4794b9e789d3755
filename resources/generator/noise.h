/*
 * Supplies the repeatable randomness behind the artwork: a seeded generator, a seed mixer, smooth
 * noise in one and two dimensions, and a soft step. The noise keeps only a seed and hashes each
 * lattice point afresh through Rng, so a value depends on position and not on the order of calls.
 * Rng itself is sequential, so there the order does matter.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantrell::art {

// A small deterministic generator (splitmix64): the artwork must come out the same on
// every build, so it uses neither std::random_device nor the library's distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Rounding to float can carry the result up to hi itself.
  float uniform(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }
  // Gives 0 to n - 1: a unit value of 0.99 with n = 13 gives 12.
  int below(int n) { return static_cast<int>(unit() * n); }
  bool chance(float p) { return unit() < p; }

 private:
  std::uint64_t state_;
};

// The arguments are not interchangeable, as only the first is multiplied. Chain calls to fold in
// more values.
inline std::uint64_t mix_seed(std::uint64_t a, std::uint64_t b) {
  Rng rng(a * 0x100000001b3ull ^ b);
  return rng.next();
}

// Smooth 1D value noise in [-1, 1] with unit feature size, reproducible from its seed.
class Noise1 {
 public:
  explicit Noise1(std::uint64_t seed) : seed_(seed) {}
  float operator()(float t) const {
    // floor rather than truncation keeps the fraction in step below zero: -0.25 lies in cell -1 at
    // 0.75. At 2.5 the result is the mean of points 2 and 3.
    const float f = std::floor(t);
    const float u = t - f;
    const float s = u * u * (3.0f - 2.0f * u);
    const auto i = static_cast<std::int64_t>(f);
    return lattice(i) + (lattice(i + 1) - lattice(i)) * s;
  }

 private:
  float lattice(std::int64_t i) const {
    Rng rng(seed_ ^ static_cast<std::uint64_t>(i) * 0xd6e8feb86659fd93ull);
    return static_cast<float>(rng.unit() * 2.0 - 1.0);
  }
  std::uint64_t seed_;
};

// Smooth 2D value noise in [-1, 1].
class Noise2 {
 public:
  explicit Noise2(std::uint64_t seed) : seed_(seed) {}
  float operator()(float x, float y) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const float ux = x - fx, uy = y - fy;
    const float sx = ux * ux * (3.0f - 2.0f * ux), sy = uy * uy * (3.0f - 2.0f * uy);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    // Bilinear blend of the four corners, multiplied out: with sx = sy = 1 everything but d
    // cancels.
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
  }

 private:
  float lattice(std::int64_t x, std::int64_t y) const {
    Rng rng(seed_ ^ (static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ull) ^
            (static_cast<std::uint64_t>(y) * 0xc2b2ae3d27d4eb4full));
    return static_cast<float>(rng.unit() * 2.0 - 1.0);
  }
  std::uint64_t seed_;
};

// The two edges must differ, or the division has no meaning. From -2 to 2, x = 0 gives 0.5.
inline float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace vantrell::art
