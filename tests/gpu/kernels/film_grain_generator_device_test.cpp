// FilmGrainGenerator on PoCL.
#include <gtest/gtest.h>

#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/grain_noise.h"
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

// A flat source gives one luma, so every texel is the host maths at its position; 67 texels a
// row leave a short run at the end of each row.
TEST_F(FilmGrainGeneratorDeviceTest, EqualsTheHostMathsOnAFlatSource) {
  constexpr std::uint64_t w = 67, h = 37;
  const FilmGrainGenerator::Options cases[] = {{1, 1.6f, 1.2f, 1, 0.5f, 1.0f, false},
                                               {0, 0.0f, 0.7f, 0, 0.0f, 0.0f, false},
                                               {1, 2.5f, 1.0f, 1, 1.0f, -0.4f, false}};
  const float rgb[3] = {0.2f, 0.7f, 0.4f};
  std::vector<float> flat(w * h * 4);
  for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = i % 4 == 3 ? 1.0f : rgb[i % 4];
  const float luma = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
  const Texture source = texture(w, h, flat);
  for (const auto& o : cases) {
    SCOPED_TRACE(::testing::Message() << o.scale << " " << o.rotation);
    random::seed_all(3);
    const float timer = random::engine(random::Stream::Grain).uniform01();
    random::seed_all(3);
    const Texture out = blank(w, h);
    FilmGrainGenerator(queue(), o, source, out).process();
    const std::vector<float> got = read(out);
    for (std::uint64_t y = 0; y < h; ++y)
      for (std::uint64_t x = 0; x < w; ++x) {
        const vntr_float4 e =
            vntr_grain_rgb(float(x), float(y), o.scale, o.rotation, o.is_clustered,
                           o.cluster_size, timer, luma, o.colored, o.color);
        const float* g = &got[(y * w + x) * 4];
        ASSERT_NEAR(g[0], e.x + 0.5f, 1e-4f) << x << "," << y;
        ASSERT_NEAR(g[1], e.y + 0.5f, 1e-4f) << x << "," << y;
        ASSERT_NEAR(g[2], e.z + 0.5f, 1e-4f) << x << "," << y;
        ASSERT_EQ(g[3], 1.0f);
      }
  }
}

}  // namespace
}  // namespace vantrell
