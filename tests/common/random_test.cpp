#include "common/random.h"

#include <gtest/gtest.h>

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

TEST(RandomTest, ConcurrentDraws) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 10000; ++i) engine(Stream::Patches).uniform01();
    });
  }
  for (auto& t : threads) t.join();
  SUCCEED();
}

}  // namespace
}  // namespace vantrell::random
