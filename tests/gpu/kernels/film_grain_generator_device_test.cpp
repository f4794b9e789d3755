// FilmGrainGenerator on PoCL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/grain_noise.h"
#include "framework/shaders/shared/resample.h"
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

// The source's bilinear luma at the relative position of pixel (x, y) of a w x h grain.
float source_luma(const std::vector<float>& source, int sw, int sh, int x, int y, int w, int h) {
  const float px = vntr_resample_position(x, w, sw), py = vntr_resample_position(y, h, sh);
  const float bx = std::floor(px), by = std::floor(py);
  const int x0 = int(bx), y0 = int(by);
  const auto at = [&](int i, int j, int c) {
    return source[(std::size_t(std::clamp(j, 0, sh - 1)) * sw + std::clamp(i, 0, sw - 1)) * 4 + c];
  };
  const auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  float rgb[3];
  for (int c = 0; c < 3; ++c) {
    rgb[c] = mix(mix(at(x0, y0, c), at(x0 + 1, y0, c), px - bx),
                 mix(at(x0, y0 + 1, c), at(x0 + 1, y0 + 1, c), px - bx), py - by);
  }
  return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

// Every texel is the host maths at its position with the source's luma there; 67 texels a row
// leave a short run at the end of each row. The smaller source is read through the run's row
// cache, the larger one spans more than the cache holds.
TEST_F(FilmGrainGeneratorDeviceTest, EqualsTheHostMaths) {
  constexpr int w = 67, h = 37;
  const FilmGrainGenerator::Options cases[] = {{1, 1.6f, 1.2f, 1, 0.5f, 1.0f, false},
                                               {0, 0.0f, 0.7f, 0, 0.0f, 0.0f, false},
                                               {1, 2.5f, 1.0f, 1, 1.0f, -0.4f, false}};
  for (const auto& [sw, sh] : {std::pair{29, 17}, std::pair{150, 80}}) {
    const std::vector<float> pixels = picture(sw, sh);
    const Texture source = texture(sw, sh, pixels);
    for (const auto& o : cases) {
      SCOPED_TRACE(::testing::Message() << sw << " " << o.scale << " " << o.rotation);
      random::seed_all(3);
      const float timer = random::engine(random::Stream::Grain).uniform01();
      random::seed_all(3);
      const Texture out = blank(w, h);
      FilmGrainGenerator(queue(), o, source, out).process();
      const std::vector<float> got = read(out);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const vntr_float4 e = vntr_grain_rgb(
              float(x), float(y), o.scale, o.rotation, o.is_clustered, o.cluster_size, timer,
              source_luma(pixels, sw, sh, x, y, w, h), o.colored, o.color);
          const float* g = &got[(std::size_t(y) * w + x) * 4];
          ASSERT_NEAR(g[0], e.x + 0.5f, 1e-4f) << x << "," << y;
          ASSERT_NEAR(g[1], e.y + 0.5f, 1e-4f) << x << "," << y;
          ASSERT_NEAR(g[2], e.z + 0.5f, 1e-4f) << x << "," << y;
          ASSERT_EQ(g[3], 1.0f);
        }
    }
  }
}

}  // namespace
}  // namespace vantrell
