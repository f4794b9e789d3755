/*
 * Runs the crop, flip, rotate and resampling kernels on a device and compares the pixels read back
 * with values worked out on the host. Operations that only move pixels must match exactly;
 * resampling is allowed a small tolerance. The sources are mostly linear ramps, where a pixel's
 * value tells its position and interpolation has a known answer. An irregular picture serves where
 * a ramp would hide wrong weights.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/shaders/shared/resample.h"
#include "gpu/kernel.h"
#include "gpu/kernels/pass_kernel.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class TextureOpsDeviceTest : public testing::DeviceTest {
 protected:
  // Expects every pixel (x, y) of `result` to equal source pixel from(x, y).
  static void expect_moved(const std::vector<float>& source, std::uint64_t source_width,
                           const Texture& result,
                           const std::function<std::pair<std::uint64_t, std::uint64_t>(
                               std::uint64_t, std::uint64_t)>& from) {
    // Both images are tightly packed rows of four floats per pixel. The source width is passed
    // separately because cropping and rotating change the row length of the result.
    const std::vector<float> out = read(result);
    for (std::uint64_t y = 0; y < result->get_height(); ++y) {
      for (std::uint64_t x = 0; x < result->get_width(); ++x) {
        const auto [sx, sy] = from(x, y);
        for (int c = 0; c < 4; ++c) {
          // A mismatch ends this helper at the first wrong pixel but not the calling test, so
          // later operations are still checked.
          ASSERT_EQ(out[(y * result->get_width() + x) * 4 + c], source[(sy * source_width + sx) * 4 + c])
              << "pixel " << x << "," << y;
        }
      }
    }
  }
};

TEST_F(TextureOpsDeviceTest, CropFlipAndRotateMovePixels) {
  // The sides differ, so a mix-up of width and height in a rotation cannot go unnoticed.
  const std::uint64_t w = 7, h = 4;
  const std::vector<float> pixels = ramp(w, h);
  const Texture source = texture(w, h, pixels);

  // The fractions are given in the order left, right, top, bottom.
  const Texture cropped = TextureHolder::Crop(source, 0.3f, 0.15f, 0.25f, 0.0f);
  // Width 7 - floor(2.1) - floor(1.05), height 4 - floor(1), read from (2, 1).
  ASSERT_EQ(cropped->get_width(), 4u);
  ASSERT_EQ(cropped->get_height(), 3u);
  expect_moved(pixels, w, cropped, [](auto x, auto y) { return std::pair{x + 2, y + 1}; });

  expect_moved(pixels, w, TextureHolder::Flip(source, kFlipLeftRight),
               [&](auto x, auto y) { return std::pair{w - 1 - x, y}; });
  expect_moved(pixels, w, TextureHolder::Flip(source, kFlipTopBottom),
               [&](auto x, auto y) { return std::pair{x, h - 1 - y}; });
  expect_moved(pixels, w, TextureHolder::Flip(source, kFlipBoth),
               [&](auto x, auto y) { return std::pair{w - 1 - x, h - 1 - y}; });
  // Destination (x, y) of size (h, w): up 1 reads (h' - 1 - y, x) with h' = w.
  expect_moved(pixels, w, TextureHolder::Rotate90(source, 1),
               [&](auto x, auto y) { return std::pair{w - 1 - y, x}; });
  // Destination (0, 0) reads (0, 3), so the bottom left corner moves to the top left, a clockwise
  // quarter turn. Mode 1 above turns the other way.
  expect_moved(pixels, w, TextureHolder::Rotate90(source, 2),
               [&](auto x, auto y) { return std::pair{y, h - 1 - x}; });
  expect_moved(pixels, w, TextureHolder::Rotate90(source, 0),
               [&](auto x, auto y) { return std::pair{x, y}; });
}

class ResampleDeviceTest : public testing::DeviceTest {
 protected:
  // The requested size sets the scale: it goes into the destination texture, and no factor is
  // passed. Full floats keep rounding of the stored result out of the comparisons.
  Texture resample(const char* kernel, const Texture& source, std::uint64_t w, std::uint64_t h) {
    Texture destination = TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloatFull));
    Kernel(queue(), kernel, source, destination, true).process();
    return destination;
  }
  static constexpr const char* kAll[] = {"kernel_bilinear", "kernel_bicubic",
                                         "kernel_smooth_bicubic", "kernel_box_average"};
};

// A flat image stays flat only if the weights sum to 1 at every pixel, including edges where taps
// fall outside the source. The sizes cover shrinking, enlarging, a single pixel and a change in
// one direction only.
TEST_F(ResampleDeviceTest, ConstantImagesStayConstant) {
  const Texture source = texture(9, 5, std::vector<float>(9 * 5 * 4, 0.375f));
  for (const char* kernel : kAll) {
    for (const auto& [w, h] : {std::pair{4, 3}, {20, 11}, {1, 1}, {9, 1}}) {
      for (const float v : read(resample(kernel, source, w, h))) {
        ASSERT_NEAR(v, 0.375f, 1e-6f) << kernel << " to " << w << "x" << h;
      }
    }
  }
}

TEST_F(ResampleDeviceTest, InterpolatorsKeepLinearRampsAwayFromTheEdges) {
  // f(x, y) = x + 100 y in every channel (plus 0.25 c); sampled 2x, the destination pixel
  // (x, y) lies at source position ((x + 0.5) / 2 - 0.5, ...).
  const Texture source = texture(12, 10, ramp(12, 10));
  for (const char* kernel : {"kernel_bilinear", "kernel_bicubic", "kernel_smooth_bicubic"}) {
    const std::vector<float> out = read(resample(kernel, source, 24, 20));
    // Stays where all four taps lie inside the source, since clamped taps would bend the ramp.
    // Column 4 lies at 1.75 and uses source columns 0 to 3; column 19 lies at 9.25 and uses 8 to
    // 11 of 0 to 11.
    for (int y = 4; y < 16; ++y) {
      for (int x = 4; x < 20; ++x) {
        const float expected = ((x + 0.5f) / 2 - 0.5f) + 100.0f * ((y + 0.5f) / 2 - 0.5f);
        ASSERT_NEAR(out[(y * 24 + x) * 4], expected, 1e-3f) << kernel << " at " << x << "," << y;
      }
    }
  }
  // At the same size the interpolating ones copy.
  const std::vector<float> pixels = ramp(12, 10);
  // At equal size a destination pixel falls exactly on its source pixel, (x + 0.5) - 0.5 = x. The
  // whole image is compared here, edges and all channels included.
  for (const char* kernel : {"kernel_bilinear", "kernel_bicubic", "kernel_box_average"}) {
    const std::vector<float> out = read(resample(kernel, source, 12, 10));
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], pixels[i], 1e-4f) << kernel;
  }
}

// The bicubic samplers against a host loop of the same weights with the edges clamped, on a
// picture without structure the sampler could hide: shrunk (its taps inside the row and at its
// edges), enlarged and at the same size, from full-precision and from half-float texels.
TEST_F(ResampleDeviceTest, BicubicEqualsTheClampedSixteenTapSumOnEveryFormat) {
  const std::uint64_t w = 29, h = 11;
  std::vector<float> pixels = picture(w, h);
  // Inverting every seventh float breaks up smooth areas. Indices 0, 7, 14 and 21 fall in channels
  // 0, 3, 2 and 1, so all four channels are disturbed.
  for (std::size_t i = 0; i < pixels.size(); i += 7) pixels[i] = 1.0f - pixels[i];
  const Texture full = texture(w, h, pixels);
  const Texture half = TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloat, true));
  // The picture goes to half floats and back, so the host loop sums the rounded values that the
  // kernel reads. Rounding alone can shift a value just below 1 by about 0.0002, far more than the
  // tolerance of 1e-5.
  PassKernel(queue(), full, half, true).process();
  const Texture half_back = blank(w, h);
  PassKernel(queue(), half, half_back, true).process();
  std::vector<float> half_pixels = read(half_back);
  // Coordinates outside the image read the nearest edge pixel: column -1 gives column 0, and
  // column 29 gives column 28.
  const auto texel = [&](const std::vector<float>& p, int x, int y, int c) {
    return p[(std::size_t(std::clamp(y, 0, int(h) - 1)) * w + std::size_t(std::clamp(x, 0, int(w) - 1))) * 4 +
             std::size_t(c)];
  };
  for (const auto& [kernel, smooth] : {std::pair{"kernel_bicubic", 0}, {"kernel_smooth_bicubic", 1}}) {
    for (const auto& [source, values] : {std::pair{full, &pixels}, std::pair{half, &half_pixels}}) {
      for (const auto& [dw, dh] : {std::pair{14, 5}, {9, 4}, {61, 23}, {29, 11}}) {
        const std::vector<float> out = read(resample(kernel, source, dw, dh));
        for (int y = 0; y < dh; ++y) {
          for (int x = 0; x < dw; ++x) {
            // Position and weights come from the shared resample header, so a change there moves
            // the expected values as well.
            const float px = vntr_resample_position(x, dw, int(w)), py = vntr_resample_position(y, dh, int(h));
            // The first tap lies one pixel before the floor: position 3.4 uses 2 to 5. The floor
            // matters for negative positions, where -0.25 must go to -1 and a plain cast would
            // give 0.
            const int x0 = int(std::floor(px)) - 1, y0 = int(std::floor(py)) - 1;
            for (int c = 0; c < 4; ++c) {
              // Four taps per row are summed first, then the four rows. The count stays at sixteen
              // when shrinking too, so the taps do not widen with the scale.
              float sum = 0.0f;
              for (int j = 0; j < 4; ++j) {
                float row = 0.0f;
                for (int i = 0; i < 4; ++i) {
                  row += vntr_cubic_weight(px - float(x0 + i), smooth) * texel(*values, x0 + i, y0 + j, c);
                }
                sum += vntr_cubic_weight(py - float(y0 + j), smooth) * row;
              }
              ASSERT_NEAR(out[(std::size_t(y) * std::size_t(dw) + std::size_t(x)) * 4 + std::size_t(c)], sum, 1e-5f)
                  << kernel << (source == half ? " half" : " full") << " to " << dw << "x" << dh << " at " << x << ","
                  << y << " channel " << c;
            }
          }
        }
      }
    }
  }
}

TEST_F(ResampleDeviceTest, BoxAverageTakesTheMeanOfEachBlock) {
  const std::vector<float> pixels = ramp(6, 4);
  const std::vector<float> out = read(resample("kernel_box_average", texture(6, 4, pixels), 3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The mean of the 2x2 block of a linear ramp is its value at the block's centre.
      const float expected = (2 * x + 0.5f) + 100.0f * (2 * y + 0.5f);
      EXPECT_FLOAT_EQ(out[(y * 3 + x) * 4], expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vantrell
