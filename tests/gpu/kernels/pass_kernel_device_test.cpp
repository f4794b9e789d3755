/*
 * Sends small generated images through PassKernel on a device and compares the downloaded texels
 * with values worked out on the host. Equal sizes must copy exactly, a texture passed onto itself
 * must launch nothing, and other sizes must give a weighted box average. Most cases go through one
 * helper that uploads, runs and downloads; the in-place case drives the kernel itself because it
 * needs a single texture for both ends.
 */
#include "gpu/kernels/pass_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/shaders/shared/pass.h"
#include "gpu/launch_log.h"
#include "tests/support/opencl_test_queue.h"
#include "tests/support/texture_io.h"

namespace vantrell {
namespace {

using Pixels = std::vector<float>;

// Each call makes its own textures, so cases share no texels. The destination is full float, which
// lets the equal-size case compare without any rounding from storage.
Pixels pass(const Pixels& source, int sw, int sh, int dw, int dh) {
  auto src = testing::upload_pixels(testing::queue(), source, sw, sh);
  auto dst =
      TextureHolder::Make(testing::queue(), make_texture_desc_2d(dw, dh, kPixelFloatFull));
  PassKernel(testing::queue(), src, dst, true).process();
  return testing::download_pixels(dst);
}

// Distinct values per texel and channel.
Pixels ramp(int width, int height) {
  Pixels pixels(static_cast<std::size_t>(width * height * 4));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Channel c lies between c and c + 1, so mixed-up channels show as large errors. For i = 5,
    // 185 % 101 = 84 gives 0.84 + 1 = 1.84.
    pixels[i] = static_cast<float>((i * 37) % 101) / 100.0f + static_cast<float>(i % 4);
  }
  return pixels;
}

// Pixels are stored by rows with four floats each: in a row of 6, channel 3 of (2, 1) is at (6 +
// 2) x 4 + 3 = 35. Coordinates are not range checked.
float at(const Pixels& p, int width, int x, int y, int c) {
  return p[static_cast<std::size_t>((y * width + x) * 4 + c)];
}

TEST(PassKernelDeviceTest, SameSizeCopiesExactly) {
  const Pixels source = ramp(13, 7);
  EXPECT_EQ(pass(source, 13, 7, 13, 7), source);
}

TEST(PassKernelDeviceTest, CopyOntoItselfLaunchesNothingAndKeepsTheTexels) {
  const Pixels source = ramp(13, 7);
  const Texture texture = testing::upload_pixels(testing::queue(), source, 13, 7);
  launch_log::clear();
  launch_log::set_enabled(true);
  PassKernel(testing::queue(), texture, texture, true).process();
  // Logging stops before the download, so reading the texels back cannot add a record.
  launch_log::set_enabled(false);
  EXPECT_TRUE(launch_log::records().empty());
  launch_log::clear();
  EXPECT_EQ(testing::download_pixels(texture), source);
}

TEST(PassKernelDeviceTest, OnePixelWideOrHighDestinationsAverageTheWholeAxis) {
  const int w = 6, h = 4;
  const Pixels source = ramp(w, h);
  struct Case {
    // From 6x4 these shrink the width, the height, and then both.
    int dw, dh;
  } cases[] = {{1, h}, {w, 1}, {1, 1}};
  for (const auto& c : cases) {
    const Pixels out = pass(source, w, h, c.dw, c.dh);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        for (int ch = 0; ch < 4; ++ch) {
          // A one-pixel axis averages all of it; the other axis keeps its texels.
          double sum = 0;
          int count = 0;
          for (int sy = 0; sy < h; ++sy) {
            for (int sx = 0; sx < w; ++sx) {
              // A one-pixel axis accepts every source position, any other just its own: 1x4
              // averages 6 texels, 6x1 averages 4, and 1x1 all 24.
              if ((c.dw == 1 || sx == x) && (c.dh == 1 || sy == y)) {
                sum += at(source, w, sx, sy, ch);
                ++count;
              }
            }
          }
          EXPECT_NEAR(at(out, c.dw, x, y, ch), sum / count, 1e-5)
              << c.dw << "x" << c.dh << " at " << x << "," << y << " channel " << ch;
        }
      }
    }
  }
}

// The host form of the device's box average (shared/pass.h).
Pixels reference(const Pixels& source, int sw, int sh, int dw, int dh) {
  Pixels out(static_cast<std::size_t>(dw * dh * 4));
  // Each axis has its own half width, so one can shrink while the other grows.
  const float hx = vntr_pass_half_width(dw, sw), hy = vntr_pass_half_width(dh, sh);
  for (int y = 0; y < dh; ++y) {
    const float py = vntr_pass_position(y, dh, sh);
    for (int x = 0; x < dw; ++x) {
      const float px = vntr_pass_position(x, dw, sw);
      double sum[4] = {0, 0, 0, 0}, total = 0;
      // Both ends of the range are inclusive, and the last one is given the source size to stay
      // inside the image.
      for (int sy = vntr_pass_first(py, hy); sy <= vntr_pass_last(py, hy, sh); ++sy) {
        for (int sx = vntr_pass_first(px, hx); sx <= vntr_pass_last(px, hx, sw); ++sx) {
          // The weight of a texel is the product of its weights along the two axes.
          const double weight = vntr_pass_weight(sy, py, hy) * vntr_pass_weight(sx, px, hx);
          for (int c = 0; c < 4; ++c) sum[c] += weight * at(source, sw, sx, sy, c);
          total += weight;
        }
      }
      for (int c = 0; c < 4; ++c) {
        // Dividing by the summed weights keeps a constant image constant however much of the box
        // was used.
        out[static_cast<std::size_t>((y * dw + x) * 4 + c)] = static_cast<float>(sum[c] / total);
      }
    }
  }
  return out;
}

TEST(PassKernelDeviceTest, ResizeBoxAveragesAtScaledPositions) {
  struct Case {
    int sw, sh, dw, dh;
  } cases[] = {{16, 12, 5, 3}, {3, 2, 8, 7}, {9, 1, 4, 1}, {1, 9, 1, 4}, {7, 5, 2, 11}};
  for (const auto& c : cases) {
    const Pixels source = ramp(c.sw, c.sh);
    const Pixels out = pass(source, c.sw, c.sh, c.dw, c.dh);
    const Pixels expected = reference(source, c.sw, c.sh, c.dw, c.dh);
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], expected[i], 1e-5)
          << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << i;
    }
    // Corners of the destination sit on the source's corners.
    if (c.dw > 1 && c.dh > 1 && c.sw <= c.dw && c.sh <= c.dh) {
      // Just the 3x2 to 8x7 case gets here. When shrinking, the box at a corner also takes in
      // neighbours, so equality with the corner texel would not hold.
      EXPECT_NEAR(out[0], source[0], 1e-5);
      EXPECT_NEAR(out.back(), source.back(), 1e-5);
    }
  }
}

TEST(PassKernelDeviceTest, ConstantImageStaysConstantOnResize) {
  const Pixels source(static_cast<std::size_t>(10 * 6 * 4), 0.375f);
  // The second size widens the image while reducing its height to one row, so both kinds of
  // scaling meet in one pass.
  for (const Pixels& out : {pass(source, 10, 6, 3, 4), pass(source, 10, 6, 23, 1)}) {
    for (float v : out) ASSERT_NEAR(v, 0.375f, 1e-6);
  }
}

}  // namespace
}  // namespace vantrell
