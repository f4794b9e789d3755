// FilmGrainGenerator on PoCL.
#include <gtest/gtest.h>

#include <vector>

#include "common/random.h"
#include "gpu/kernels/film_grain_generator.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class FilmGrainGeneratorDeviceTest : public testing::DeviceTest {};

TEST_F(FilmGrainGeneratorDeviceTest, GrainIsReproducibleThroughTheSeedAndCentredOnAHalf) {
  const Texture source = texture(kW, kH, picture(kW, kH));
  const FilmGrainGenerator::Options options{1, 1.6f, 1.2f, 1, 0.5f, 1.0f, false};
  const auto grain = [&](std::uint32_t seed) {
    random::seed_all(seed);
    const Texture out = blank(64, 48);
    FilmGrainGenerator(queue(), options, source, out).process();
    return read(out);
  };
  const std::vector<float> a = grain(5);
  EXPECT_EQ(grain(5), a);
  EXPECT_NE(grain(6), a);
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) {
      ASSERT_EQ(a[i], 1.0f);
      continue;
    }
    ASSERT_GE(a[i], 0.0f);
    ASSERT_LE(a[i], 1.0f);
    sum += a[i];
  }
  EXPECT_NEAR(sum / (a.size() * 3 / 4), 0.5, 0.05);
}

}  // namespace
}  // namespace vantrell
