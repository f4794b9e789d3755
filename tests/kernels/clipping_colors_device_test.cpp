// Clipping colours on PoCL equal the shared host maths.
#include "kernels/clipping_colors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/shaders/shared/clipping_colors.h"
#include "state/output.h"
#include "tests/kernels/luma_pixel.h"
#include "tests/kernels/run_fixture.h"

namespace vantrell {
namespace {

class ClippingColorsDeviceTest : public testing::KernelRunDeviceTest {
 protected:
  std::vector<float> clip(const std::vector<float>& pixels, std::uint64_t w, std::uint64_t h,
                          ClippingColorsKernel::Args levels) const {
    return run(pixels, w, h, [&](Texture source, Texture destination) {
      return ClippingColorsKernel(queue(), levels, source, destination, true);
    });
  }
};

TEST_F(ClippingColorsDeviceTest, EqualsTheHostMathsAtTheDefaultAndTheShortFormLevels) {
  const states::ClippingColors defaults;
  const std::vector<float> pixels = testing::colour_ramp();
  for (const ClippingColorsKernel::Args levels :
       {ClippingColorsKernel::Args{defaults.low, defaults.high}, ClippingColorsKernel::Args{0, 1},
        ClippingColorsKernel::Args{0.6f, 0.4f}}) {
    SCOPED_TRACE(::testing::Message() << levels.low << " " << levels.high);
    const std::vector<float> out = clip(pixels, testing::kRampWidth, testing::kRampHeight, levels);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      const vntr_float4 c = vntr_make_float4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
      // A luma within rounding of a level may fall either way on a device that fuses.
      const float y = vntr_luma_601(c);
      if (std::fabs(y - levels.low) < 1e-6f || std::fabs(y - levels.high) < 1e-6f) continue;
      const vntr_float4 e = vntr_clipping_colors(c, levels.low, levels.high);
      ASSERT_EQ((std::vector<float>(out.begin() + i, out.begin() + i + 4)),
                (std::vector<float>{e.x, e.y, e.z, e.w}))
          << "pixel " << i / 4;
    }
  }
}

TEST_F(ClippingColorsDeviceTest, PixelsAtExactlyTheDefaultLevelsTurnBlueAndRed) {
  const states::ClippingColors defaults;
  const vntr_float4 low = testing::pixel_of_luma(defaults.low, 2, vntr_luma_601);
  const vntr_float4 high = testing::pixel_of_luma(defaults.high, 1, vntr_luma_601);
  const std::vector<float> out = clip({low.x, low.y, low.z, 0.25f, high.x, high.y, high.z, 0.75f},
                                      2, 1, {defaults.low, defaults.high});
  EXPECT_EQ(out, (std::vector<float>{0, 0, 1, 0.25f, 1, 0, 0, 0.75f}));
}

}  // namespace
}  // namespace vantrell
