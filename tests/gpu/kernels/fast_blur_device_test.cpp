// FastBlur on PoCL against a host convolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/shaders/shared/convolve.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/separable_blur.h"
#include "gpu/launch_log.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

// Blurs a picture in place on the device and compares it with a double-precision convolution on
// the host. The host uses the weights held by the blur itself, so the comparison covers the
// convolution and not how the table was made. The launch log shows whether the direct or the
// transform path ran.
class FastBlurDeviceTest : public testing::DeviceTest {};

// Host reference: separable convolution with the table, the edge repeated.
std::vector<float> reference_blur(const std::vector<float>& in, int w, int h,
                                  const std::vector<float>& weights) {
  // Tables have an odd number of taps: 7 taps give half 3, and k runs from -3 to 3 with the centre
  // at weights[3].
  const int half = int(weights.size()) / 2;
  std::vector<float> rows(in.size()), out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = -half; k <= half; ++k)
          s += weights[k + half] * in[(y * w + std::clamp(x + k, 0, w - 1)) * 4 + c];
        rows[(y * w + x) * 4 + c] = float(s);
      }
  // The second pass reads rows, not the input, so each texel ends up weighted by the product of
  // its row and column weights.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = -half; k <= half; ++k)
          s += weights[k + half] * rows[(std::clamp(y + k, 0, h - 1) * w + x) * 4 + c];
        out[(y * w + x) * 4 + c] = float(s);
      }
  return out;
}

TEST_F(FastBlurDeviceTest, FastBlurMatchesTheReferenceConvolution) {
  const std::vector<float> pixels = picture(kW, kH);
  // 70 and 90 have tables of over VNTR_FFT_MIN_TAPS taps, convolved through the transform.
  for (const auto& [radius, mode] :
       {std::pair{2.5f, 0}, std::pair{4.0f, 1}, std::pair{30.0f, 0}, std::pair{70.0f, 0}, std::pair{90.0f, 1}}) {
    SCOPED_TRACE(::testing::Message() << radius << " mode " << mode);
    const Texture image = texture(kW, kH, pixels);
    FastBlur blur(queue(), image, image, radius, mode);
    // Clearing and enabling come after construction, so just the launches of process are counted.
    launch_log::clear();
    launch_log::set_enabled(true);
    blur.process();
    launch_log::set_enabled(false);
    // The records are copied before the log is cleared, as they are still needed below.
    const auto launches = launch_log::records();
    launch_log::clear();
    ASSERT_EQ(launches.size(), 2u);
    // The path depends on the number of taps, not on the radius directly; a table of exactly
    // VNTR_FFT_MIN_TAPS already takes the transform.
    const bool long_table = blur.get_table().taps() >= VNTR_FFT_MIN_TAPS;
    EXPECT_EQ(launches[0].function,
              long_table ? SeparableBlurFunctions::kRowsFft : SeparableBlurFunctions::kRows);
    expect_near(read(image), reference_blur(pixels, kW, kH, blur.get_table().weights), 2e-5f);
  }
}

}  // namespace
}  // namespace vantrell
