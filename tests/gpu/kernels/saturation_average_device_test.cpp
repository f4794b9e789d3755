// The saturation-weighted local average on PoCL against its window sum on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gpu/kernels/saturation_average.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class SaturationAverageDeviceTest : public testing::DeviceTest {
 protected:
  // One repeat on the host: the (2 radius + 1)^2 window (clamped to the picture), each texel
  // weighted by 1 - its saturation + 1/256; alpha the centre's.
  static std::vector<float> host_average(const std::vector<float>& p, int w, int h, int radius) {
    std::vector<float> out(p.size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        double sum[3] = {0, 0, 0}, total = 0;
        for (int j = -radius; j <= radius; ++j) {
          for (int i = -radius; i <= radius; ++i) {
            const float* t = &p[(std::size_t(std::clamp(y + j, 0, h - 1)) * w + std::clamp(x + i, 0, w - 1)) * 4];
            const float hi = std::max({t[0], t[1], t[2]}), lo = std::min({t[0], t[1], t[2]});
            const float saturation = hi > 0.0f ? std::clamp((hi - lo) / hi, 0.0f, 1.0f) : 0.0f;
            const double weight = 1.0 - saturation + 1.0 / 256.0;
            for (int c = 0; c < 3; ++c) sum[c] += weight * t[c];
            total += weight;
          }
        }
        float* o = &out[(std::size_t(y) * w + x) * 4];
        for (int c = 0; c < 3; ++c) o[c] = float(sum[c] / total);
        o[3] = p[(std::size_t(y) * w + x) * 4 + 3];
      }
    }
    return out;
  }
};

// Neutral texels pull the average more than coloured ones, at the window's edges too, for one
// repeat and for two (the second averages the first's result), out of place and in place.
TEST_F(SaturationAverageDeviceTest, EqualsTheWindowSumOnTheHost) {
  const std::vector<float> pixels = picture(kW, kH);
  for (const int radius : {0, 1, 3}) {
    for (const std::uint64_t repeats : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << "radius " << radius << " repeats " << repeats);
      std::vector<float> expected = pixels;
      for (std::uint64_t k = 0; k < repeats; ++k) expected = host_average(expected, int(kW), int(kH), radius);
      const Texture out = blank(kW, kH);
      SaturationAverage(queue(), texture(kW, kH, pixels), out, radius, repeats, true).process();
      expect_near(read(out), expected, 1e-5f);
      const Texture frame = texture(kW, kH, pixels);
      SaturationAverage(queue(), frame, frame, radius, repeats, true).process();
      expect_near(read(frame), expected, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace vantrell
