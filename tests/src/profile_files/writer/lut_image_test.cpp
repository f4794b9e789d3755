/*
 * Fixes the layout and number format of LUT images. A cube of level L has N = L² entries per axis
 * and is stored as a square PNG L³ pixels wide, with red running fastest. Encoding is checked on
 * the raw pixels through OpenCV instead of through the decoder, so matching mistakes in both
 * directions cannot cancel out.
 */
#include "src/profile_files/writer/lut_image.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace vantrell::profile_writer {
namespace {

cv::Mat decode(const Bytes& png) {
  // Wraps the bytes without copying them. IMREAD_UNCHANGED keeps the 16-bit depth and the alpha
  // channel, which the default mode would reduce to 8-bit colour.
  return cv::imdecode(cv::Mat(1, static_cast<int>(png.size()), CV_8UC1, const_cast<std::uint8_t*>(png.data())),
                      cv::IMREAD_UNCHANGED);
}

Bytes encode(const cv::Mat& image) {
  std::vector<std::uint8_t> png;
  cv::imencode(".png", image, png);
  return png;
}

TEST(LutImage, IdentityFollowsTheSquareLayout) {
  // L = 3: a 9³ cube in a 27 × 27 image.
  const cv::Mat image = decode(encode_lut_image(identity_cube(3)));
  ASSERT_EQ(image.type(), CV_16UC4);
  ASSERT_EQ(image.cols, 27);
  ASSERT_EQ(image.rows, 27);
  // Index 1 of 8 gives 8192; index 8 gives 65536, which is held at 65535.
  const auto stored = [](int index) { return static_cast<std::uint16_t>(std::min(std::lround(index / 8.0 * 65536), 65535L)); };
  // Chosen around the carries: red wraps from 8 to 9, blue steps from 80 to 81, and 728 is the
  // last entry. Entry 400 gives r = 4, g = 8, b = 4.
  for (int i : {0, 1, 8, 9, 10, 80, 81, 82, 400, 728}) {
    SCOPED_TRACE(i);
    const auto bgra = image.at<cv::Vec<std::uint16_t, 4>>(i / 27, i % 27);
    EXPECT_EQ(bgra[2], stored(i % 9));        // r = i mod N
    EXPECT_EQ(bgra[1], stored((i / 9) % 9));  // g = (i / N) mod N
    EXPECT_EQ(bgra[0], stored(i / 81));       // b = i / N²
    EXPECT_EQ(bgra[3], 65535);
  }
}

TEST(LutImage, QuantisesTo16Bits) {
  const struct {
    float x;
    std::uint16_t v;
  } cases[] = {{0.0f, 0}, {1.0f / 65536.0f, 1}, {0.3f, 19661}, {0.5f, 32768},
               {65535.0f / 65536.0f, 65535}, {1.0f, 65535}, {1.5f, 65535}, {-0.1f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    auto cube = identity_cube(2);
    cube.entries[1] = {c.x, c.x, c.x};
    const auto texel = decode(encode_lut_image(cube)).at<cv::Vec<std::uint16_t, 4>>(0, 1);
    EXPECT_EQ(texel[0], c.v);
    EXPECT_EQ(texel[2], c.v);
  }
}

TEST(LutImage, DecodesSquareImagesOnly) {
  // An 8-bit RGB image of level 2 (8 × 8), one texel set apart: read as v/255.
  cv::Mat rgb(8, 8, CV_8UC3, cv::Scalar(0, 0, 0));
  // OpenCV stores blue first, so the decoded entry is reversed: 255/255, 102/255 = 0.4 and 51/255
  // = 0.2.
  rgb.at<cv::Vec3b>(0, 3) = {51, 102, 255};  // BGR
  const auto cube = decode_lut_image(encode(rgb));
  EXPECT_EQ(cube.level, 2u);
  ASSERT_EQ(cube.entries.size(), 64u);
  EXPECT_FLOAT_EQ(cube.entries[3][0], 1.0f);
  EXPECT_FLOAT_EQ(cube.entries[3][1], 0.4f);
  EXPECT_FLOAT_EQ(cube.entries[3][2], 0.2f);

  const std::pair<const char*, Bytes> bad[] = {
      {"not an image", Bytes{1, 2, 3}},
      {"not L³ wide", encode(cv::Mat(10, 10, CV_8UC3))},
      {"not square", encode(cv::Mat(8, 27, CV_8UC3))},
      {"grey", encode(cv::Mat(8, 8, CV_8UC1))},
      {"level 1", encode(cv::Mat(1, 1, CV_8UC3))},
  };
  for (const auto& [name, png] : bad) {
    SCOPED_TRACE(name);
    EXPECT_THROW(decode_lut_image(png), std::invalid_argument);
  }
  EXPECT_THROW(identity_cube(1), std::invalid_argument);
  // Level 2 needs 4³ = 64 entries, so an empty list is refused.
  EXPECT_THROW(encode_lut_image(LutCube{2, {}}), std::invalid_argument);
}

}  // namespace
}  // namespace vantrell::profile_writer
