#include "common/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace vantrell::random {
namespace {

TEST(RandomTest, SeededEnginesRepeatAndDrawInRange) {
  seed_all(1234);
  std::vector<float> first;
  for (int i = 0; i < 100; ++i) first.push_back(engine(Stream::TimeCurves).uniform(-2.0f, 3.0f));
  seed_all(1234);
  for (int i = 0; i < 100; ++i) {
    const float v = engine(Stream::TimeCurves).uniform(-2.0f, 3.0f);
    EXPECT_EQ(v, first[i]);
    EXPECT_GE(v, -2.0f);
    EXPECT_LT(v, 3.0f);
  }
  // u is built from the top 24 bits of the 32-bit output.
  seed_all(7);
  const std::uint32_t raw = engine(Stream::Grain).next();
  seed_all(7);
  EXPECT_EQ(engine(Stream::Grain).uniform01(), float(raw >> 8) / 16777216.0f);
}

// Each stream has its own engine: draws from one do not move another, and seed_all
// reseeds every one, the scan grain's included.
TEST(RandomTest, StreamsAreSeparateAndAllReseeded) {
  seed_all(11);
  const std::uint32_t scan = engine(Stream::ScanGrain).next();
  seed_all(11);
  for (int i = 0; i < 5; ++i) engine(Stream::Grain).next();
  EXPECT_EQ(engine(Stream::ScanGrain).next(), scan);
  seed_all(12);
  EXPECT_NE(engine(Stream::ScanGrain).next(), scan);
}

// The 64-bit streams are MT19937-64 engines, reseeded by seed_all and separate from each
// other; u takes the top 24 of their 64 bits.
TEST(RandomTest, SixtyFourBitStreams) {
  seed_all(5);
  std::mt19937_64 reference(5);
  const std::uint64_t first = reference();
  for (int i = 0; i < 3; ++i) engine(Stream64::DamageJitter).next();
  EXPECT_EQ(engine(Stream64::DamagePatches).next(), first);
  EXPECT_EQ(engine(Stream64::Gates).uniform01(), float(first >> 40) / 16777216.0f);
  seed_all(5);
  EXPECT_EQ(engine(Stream64::DamageJitter).next(), first);
}

// Without the engine's lock, draws of several threads repeat or lose values, or break the
// engine's state: all of them together are exactly the engine's first draws.
TEST(RandomConcurrencyTest, DrawsOfFourThreadsAreTheFirstDrawsOfOne) {
  constexpr int kThreads = 4;
  constexpr int kDraws = 10000;
  seed_all(99);
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < kThreads * kDraws; ++i) expected.push_back(engine(Stream::Patches).next());

  seed_all(99);
  std::vector<std::vector<std::uint32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (auto& out : drawn) {
    threads.emplace_back([&out] {
      for (int i = 0; i < kDraws; ++i) out.push_back(engine(Stream::Patches).next());
    });
  }
  for (auto& t : threads) t.join();
  std::vector<std::uint32_t> all;
  for (const auto& out : drawn) all.insert(all.end(), out.begin(), out.end());
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace vantrell::random
