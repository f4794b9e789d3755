// BlendKernel on PoCL against the host blending maths.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/shaders/shared/blend_modes.h"
#include "gpu/kernels/blend_kernel.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class BlendKernelDeviceTest : public testing::DeviceTest {};

TEST_F(BlendKernelDeviceTest, BlendOpacityZeroGivesTheSourceAndOneTheModesBlend) {
  const std::vector<float> base = picture(kW, kH);
  // Swapping the sides keeps the number of pixels, so the data still fills a kW x kH texture.
  // Reversing the floats makes the overlay differ from the base and also moves alpha values into
  // the red channel.
  const std::vector<float> over = [] {
    std::vector<float> p = picture(kH, kW);
    std::reverse(p.begin(), p.end());
    return p;
  }();
  const Texture source = texture(kW, kH, base), overlay = texture(kW, kH, over);
  for (int mode = 0; mode < VNTR_BLEND_MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    const Texture out = blank(kW, kH);
    BlendKernel blend(queue(), source, out, overlay, nullptr, 0.0f, mode, 0);
    blend.process();
    // At opacity 0 the result must equal the source exactly, whatever the mode.
    EXPECT_EQ(read(out), base);
    blend.set_opacity(1.0f);
    // The same kernel runs again into the same texture, so the new opacity has to take effect
    // without rebuilding it.
    blend.process();
    const std::vector<float> result = read(out);
    for (std::size_t i = 0; i < base.size(); i += 4) {
      const vntr_float4 b = vntr_blend(mode, vntr_make_float4(base[i], base[i + 1], base[i + 2], base[i + 3]),
                                       vntr_make_float4(over[i], over[i + 1], over[i + 2], over[i + 3]));
      ASSERT_NEAR(result[i], b.x, 1e-6f);
      ASSERT_NEAR(result[i + 1], b.y, 1e-6f);
      ASSERT_NEAR(result[i + 2], b.z, 1e-6f);
      // Alpha comes unchanged from the source, so it is compared with the base and not with the
      // blend result.
      ASSERT_EQ(result[i + 3], base[i + 3]);
      if (mode == VNTR_BLEND_NORMAL) {
        ASSERT_EQ(result[i], over[i]);
      }
    }
  }
}

}  // namespace
}  // namespace vantrell
