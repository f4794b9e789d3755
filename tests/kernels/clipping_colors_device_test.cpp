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

// Runs the clipping colours kernel on a device and expects exactly the floats of
// vntr_clipping_colors. clip() hands run() a function that builds the kernel from the two
// textures, and run() returns the resulting pixels. Exact comparison works because a pixel is
// either passed through or replaced by pure blue or red with its alpha kept.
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
  // The last pair has low above high, so lumas from 0.4 to 0.6 meet both conditions and the device
  // must settle them as the host does.
  for (const ClippingColorsKernel::Args levels :
       {ClippingColorsKernel::Args{defaults.low, defaults.high}, ClippingColorsKernel::Args{0, 1},
        ClippingColorsKernel::Args{0.6f, 0.4f}}) {
    SCOPED_TRACE(::testing::Message() << levels.low << " " << levels.high);
    const std::vector<float> out = clip(pixels, testing::kRampWidth, testing::kRampHeight, levels);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      const vntr_float4 c = vntr_make_float4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
      // A luma within rounding of a level may fall either way on a device that fuses.
      const float y = vntr_luma_601(c);
      // The colour jumps at a level, so a luma off by one rounding step would give a wholly
      // different pixel that no small tolerance could absorb.
      if (std::fabs(y - levels.low) < 1e-6f || std::fabs(y - levels.high) < 1e-6f) continue;
      const vntr_float4 e = vntr_clipping_colors(c, levels.low, levels.high);
      ASSERT_EQ((std::vector<float>(out.begin() + i, out.begin() + i + 4)),
                (std::vector<float>{e.x, e.y, e.z, e.w}))
          << "pixel " << i / 4;
    }
  }
}

// Six pixels in a row: four computed together, then two one by one.
TEST_F(ClippingColorsDeviceTest, PixelsAtExactlyTheDefaultLevelsTurnBlueAndRed) {
  const states::ClippingColors defaults;
  const vntr_float4 low = testing::pixel_of_luma(defaults.low, 2, vntr_luma_601);
  const vntr_float4 high = testing::pixel_of_luma(defaults.high, 1, vntr_luma_601);
  std::vector<float> pixels, expected;
  for (int i = 0; i < 6; ++i) {
    // Alpha runs 0, 0.125 up to 0.625, all exact in binary, so a pixel written to the wrong place
    // within the row is noticed even where the colours agree.
    const float alpha = 0.125f * float(i);
    // Low and high alternate, so neighbours computed together need different answers.
    const vntr_float4 c = i % 2 ? high : low;
    pixels.insert(pixels.end(), {c.x, c.y, c.z, alpha});
    expected.insert(expected.end(), {i % 2 ? 1.0f : 0.0f, 0.0f, i % 2 ? 0.0f : 1.0f, alpha});
  }
  EXPECT_EQ(clip(pixels, 6, 1, {defaults.low, defaults.high}), expected);
}

}  // namespace
}  // namespace vantrell
