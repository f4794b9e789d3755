/*
 * Runs the LUT code on a device, reads the textures back and compares them with values worked out
 * on the host. The host side uses the shared lookup and square layout functions, so it fixes the
 * convention the device results must follow. The square image is built through the layout's index
 * functions and then looked up through their inverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "framework/shaders/shared/lut3d.h"
#include "framework/shaders/shared/square_lut.h"
#include "gpu/clut.h"
#include "gpu/texture_input.h"
#include "tests/support/device_fixture.h"
#include "tests/support/png_fixture.h"

namespace vantrell {
namespace {

// A 3D table's value at a colour channel by channel, through the shared lookup convention.
struct HostCube {
  std::vector<float> entries;  // n^3 RGBA, red fastest
  int n;

  // Red varies fastest, then green, then blue, with four floats per entry. With n = 65, entry r =
  // 1, g = 0, b = 0 starts at 4, so its channel 2 is at index 6. The cast comes first so that the
  // product is computed in std::size_t.
  float at(int r, int g, int b, int c) const { return entries[((std::size_t(b) * n + g) * n + r) * 4 + c]; }
  // Trilinear interpolation: a colour is turned into a cell and a weight along each axis, and the
  // eight corners of that cell are added up by weight.
  float lookup(float red, float green, float blue, int c) const {
    const float p[3] = {vntr_lut_position(red, n), vntr_lut_position(green, n),
                        vntr_lut_position(blue, n)};
    int a[3];
    float f[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = vntr_lut_cell(p[k], n);
      f[k] = vntr_lut_weight(p[k], a[k], n);
    }
    float sum = 0.0f;
    // The bits of corner choose the upper or lower neighbour for red, green and blue. Corner 5 is
    // binary 101: upper red, lower green, upper blue, with weight f[0] * (1 - f[1]) * f[2].
    for (int corner = 0; corner < 8; ++corner) {
      float weight = 1.0f;
      int i[3];
      for (int k = 0; k < 3; ++k) {
        const bool upper = corner >> k & 1;
        // The clamp keeps the upper neighbour inside the table when the cell is the last one.
        i[k] = std::min(a[k] + int(upper), n - 1);
        weight *= upper ? f[k] : 1.0f - f[k];
      }
      sum += weight * at(i[0], i[1], i[2], c);
    }
    return sum;
  }
};

class ClutDeviceTest : public testing::DeviceTest {};

TEST_F(ClutDeviceTest, IdentityReproducesItsInput) {
  const CLut3DIdentity identity(queue(), 65);
  const HostCube cube{read(identity.get_texture()), 65};
  for (const int i : {0, 1, 31, 64}) {
    // Exact comparison is possible because the divisor 64 is a power of two, so these fractions
    // have no rounding error as floats.
    EXPECT_EQ(cube.at(i, 64 - i, 7, 0), float(i) / 64.0f);
    EXPECT_EQ(cube.at(i, 64 - i, 7, 1), float(64 - i) / 64.0f);
    EXPECT_EQ(cube.at(i, 64 - i, 7, 2), 7.0f / 64.0f);
    EXPECT_EQ(cube.at(i, 64 - i, 7, 3), 1.0f);
  }
  std::mt19937 engine(99);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 2000; ++k) {
    // The distribution is meant for values below 1, so blue is set to exactly 1 for one colour in
    // ten to reach the top edge of the table.
    const float rgb[3] = {unit(engine), unit(engine), k % 10 == 0 ? 1.0f : unit(engine)};
    for (int c = 0; c < 3; ++c) {
      ASSERT_NEAR(cube.lookup(rgb[0], rgb[1], rgb[2], c), rgb[c], 1e-5f);
    }
  }
}

// A square LUT image of level 4 (a 16^3 cube in 64 x 64) with distinct 16-bit entries.
cv::Mat square_image() {
  cv::Mat image(64, 64, CV_16UC4);
  for (int i = 0; i < 64 * 64; ++i) {
    auto& bgra = image.at<cv::Vec<std::uint16_t, 4>>(vntr_square_lut_y(i, 64), vntr_square_lut_x(i, 64));
    const int r = vntr_square_lut_red(i, 16), g = vntr_square_lut_green(i, 16), b = vntr_square_lut_blue(i, 16);
    // OpenCV keeps the channels as blue, green, red, alpha. Adding r or b to another channel's
    // step of 4000 makes swapped axes show up, and the largest value, 15 * 4000 + 15 = 60015,
    // still fits 16 bits.
    bgra = {std::uint16_t(b * 4000 + 7), std::uint16_t(g * 4000 + r), std::uint16_t(r * 4000 + b),
            std::uint16_t(65535 - i)};
  }
  return image;
}

TEST_F(ClutDeviceTest, SquareToCubeFollowsTheLayout) {
  CLutSquareInput square(queue());
  ASSERT_FALSE(square.load(testing::encode(square_image())));
  // A target size of 0 keeps the cube edge of the source: 64 * 64 = 4096 = 16 * 16 * 16, so 16.
  const CLutTransform same(queue(), square, kLut3D, 0, nullptr, 0);
  const HostCube cube{read(same.get_texture()), 16};
  for (int b = 0; b < 16; ++b) {
    for (int g = 0; g < 16; ++g) {
      for (int r = 0; r < 16; ++r) {
        const int i = vntr_square_lut_index(r, g, b, 16);
        // The expected values are back in red, green, blue, alpha order. The divisor is 65536, not
        // 65535, and the tolerance is tight enough to tell the two apart for the larger entries.
        const float expected[4] = {(r * 4000 + b) / 65536.0f, (g * 4000 + r) / 65536.0f,
                                   (b * 4000 + 7) / 65536.0f, (65535 - i) / 65536.0f};
        for (int c = 0; c < 4; ++c) {
          ASSERT_NEAR(cube.at(r, g, b, c), expected[c], 1e-6f) << r << "," << g << "," << b;
        }
      }
    }
  }
  // Another edge interpolates the cube by the lookup convention.
  const CLutTransform larger(queue(), square, kLut3D, 21, nullptr, 0);
  const HostCube resized{read(larger.get_texture()), 21};
  for (const int i : {0, 3, 10, 17, 20}) {
    const float at = float(i) / 20.0f;
    for (int c = 0; c < 4; ++c) {
      // Blue index 5 on an edge of 21 is 5 / 20 = 0.25, which is the fixed blue passed to the host
      // lookup.
      EXPECT_NEAR(resized.at(i, 20 - i, 5, c), cube.lookup(at, 1.0f - at, 0.25f, c), 1e-5f);
    }
  }
}

TEST_F(ClutDeviceTest, TextureInputUploadsTheConvertedPixels) {
  // Three rows by five columns, so exchanging width and height would not go unnoticed.
  cv::Mat image(3, 5, CV_8UC3);
  cv::randu(image, 0, 256);
  const std::vector<std::uint8_t> png = testing::encode(image);
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0, ch = 0;
  ASSERT_FALSE(impl::TextureInput::load(png, kPixelFloatFull, pixels, w, h, ch));
  TextureInput input(queue(), kPixelFloatFull);
  ASSERT_FALSE(input.load(png));
  const std::vector<float> texels = read(input.get_texture());
  // The sizes must agree before the byte comparison, which would otherwise read past the shorter
  // buffer.
  ASSERT_EQ(texels.size() * sizeof(float), pixels.size());
  EXPECT_EQ(std::memcmp(texels.data(), pixels.data(), pixels.size()), 0);
}

}  // namespace
}  // namespace vantrell
