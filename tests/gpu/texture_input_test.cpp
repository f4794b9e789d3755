#include "gpu/texture_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gpu/image_convert.h"
#include "tests/support/png_fixture.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using testing::encode;

// A 2 x 1 image; channel c holds v0 + c in the first pixel and v1 + c in the second.
cv::Mat two_pixels(int depth, int channels, double v0, double v1) {
  cv::Mat image(1, 2, CV_MAKETYPE(depth, channels));
  std::vector<cv::Mat> planes;
  for (int c = 0; c < channels; ++c) {
    cv::Mat plane(1, 2, depth);
    plane.setTo(cv::Scalar(v0 + c));
    plane.col(1).setTo(cv::Scalar(v1 + c));
    planes.push_back(plane);
  }
  cv::merge(planes, image);
  return image;
}

std::vector<float> as_floats(const std::vector<std::uint8_t>& bytes) {
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

TEST(TextureInputLoadTest, ConvertsSamplesAndChannelOrderToFloatRgba) {
  struct Case {
    int depth, channels;
    double v0;
    double scale;
    std::vector<float> rgba0;  // first pixel, from the samples v0 + channel
  } cases[] = {
      // grey: one sample copied to r, g, b, alpha opaque
      {CV_8U, 1, 10, 256.0, {10 / 256.0f, 10 / 256.0f, 10 / 256.0f, 1.0f}},
      // BGR: channel 0 is blue
      {CV_8U, 3, 10, 256.0, {12 / 256.0f, 11 / 256.0f, 10 / 256.0f, 1.0f}},
      {CV_8U, 4, 250, 256.0, {252 / 256.0f, 251 / 256.0f, 250 / 256.0f, 253 / 256.0f}},
      {CV_16U, 4, 65532, 65536.0,
       {65534 / 65536.0f, 65533 / 65536.0f, 65532 / 65536.0f, 65535 / 65536.0f}},
      {CV_16U, 1, 300, 65536.0, {300 / 65536.0f, 300 / 65536.0f, 300 / 65536.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " channels " << c.channels);
    for (const int format : {kPixelFloat, kPixelFloatFull}) {
      std::vector<std::uint8_t> pixels{1, 2, 3};
      int w = -1, h = -1, ch = -1;
      const Error error = impl::TextureInput::load(encode(two_pixels(c.depth, c.channels, c.v0, 0)),
                                                   std::uint32_t(format), pixels, w, h, ch);
      ASSERT_FALSE(error) << error.message();
      EXPECT_EQ(w, 2);
      EXPECT_EQ(h, 1);
      EXPECT_EQ(ch, 4);
      const std::vector<float> rgba = as_floats(pixels);
      ASSERT_EQ(rgba.size(), 8u);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(rgba[i], c.rgba0[i]) << "channel " << i;
      EXPECT_EQ(rgba[0 + 4], c.channels == 1 ? 0.0f : 2 / c.scale);  // second pixel, v1 = 0
    }
  }
}

TEST(TextureInputLoadTest, ConvertsToIntegerFormatsOnTheSameScale) {
  struct Case {
    int depth;
    double sample;
    std::uint32_t format;
    std::uint32_t expected;
  } cases[] = {
      {CV_8U, 200, kPixelUInt8, 200},     {CV_8U, 200, kPixelUInt16, 200 * 256},
      {CV_16U, 51200, kPixelUInt8, 200},  {CV_16U, 51200, kPixelUInt16, 51200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " format " << c.format);
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0, ch = 0;
    ASSERT_FALSE(impl::TextureInput::load(encode(two_pixels(c.depth, 1, c.sample, 0)), c.format,
                                          pixels, w, h, ch));
    const std::size_t bytes = c.format == kPixelUInt8 ? 1 : 2;
    ASSERT_EQ(pixels.size(), 2u * 4 * bytes);
    std::uint32_t red = 0;
    std::uint32_t alpha = 0;
    std::memcpy(&red, pixels.data(), bytes);
    std::memcpy(&alpha, pixels.data() + 3 * bytes, bytes);
    EXPECT_EQ(red, c.expected);
    EXPECT_EQ(alpha, bytes == 1 ? 255u : 65535u);
  }
}

TEST(TextureInputLoadTest, ConvertsIntegerAndFloatSamples) {
  // 32-bit integers scale by 2^-24, floats pass unchanged (through the Mat conversion,
  // since PNG holds neither).
  struct Case {
    int depth;
    double sample;
    float expected;
  } cases[] = {{CV_32S, 1 << 23, 0.5f}, {CV_32S, 3 << 24, 3.0f}, {CV_32F, 7.25, 7.25f},
               {CV_64F, -0.125, -0.125f}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> pixels;
    ASSERT_FALSE(impl::convert_to_rgba(two_pixels(c.depth, 1, c.sample, 0), kPixelFloatFull, pixels));
    EXPECT_EQ(as_floats(pixels)[0], c.expected) << "depth " << c.depth;
  }
}

TEST(TextureInputLoadTest, Failures) {
  const std::vector<std::uint8_t> png = encode(two_pixels(CV_8U, 3, 1, 2));
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<std::uint8_t> garbage(png.size(), 0x5a);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t format;
    int code;
    std::string text;
  } cases[] = {
      {"empty", {}, kPixelFloatFull, 400, "Image could not be decoded"},
      {"garbage", garbage, kPixelFloatFull, 400, "Image could not be decoded"},
      {"truncated", truncated, kPixelFloatFull, 400, "Image could not be decoded"},
      {"signed 8-bit", encode(two_pixels(CV_8S, 1, 1, 2), ".tiff"), kPixelFloatFull, 300,
       "Image pixel depth is not supported"},
      {"signed 16-bit", encode(two_pixels(CV_16S, 1, 1, 2), ".tiff"), kPixelFloatFull, 300,
       "Image pixel depth is not supported"},
      {"32-bit format", png, kPixelUInt32, 300, "Not supported format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> pixels{9};
    int w = 5, h = 5, ch = 5;
    const Error error = impl::TextureInput::load(c.bytes, c.format, pixels, w, h, ch);
    EXPECT_EQ(error.value(), c.code);
    EXPECT_EQ(error.message(), c.text);
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ch, 0);
  }
  // The decoder turns two-channel images into one or four channels; the conversion itself
  // refuses them.
  std::vector<std::uint8_t> pixels;
  const Error two = impl::convert_to_rgba(cv::Mat(2, 2, CV_8UC2, cv::Scalar(1, 2)),
                                          kPixelFloatFull, pixels);
  EXPECT_EQ(two.value(), 300);
  EXPECT_EQ(two.message(), "Image channels depth is not supported");
}

class TextureInputTest : public testing::RecordingTest {};

TEST_F(TextureInputTest, LoadMakesATextureAndKeepsItOnLaterFailure) {
  TextureInput input(queue_, kPixelUInt8);
  EXPECT_FALSE(input.get_texture());
  ASSERT_FALSE(input.load(encode(two_pixels(CV_8U, 4, 10, 20))));
  const Texture texture = input.get_texture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->get_desc(), make_texture_desc_2d(2, 1, kPixelUInt8));
  const auto& bytes = dynamic_cast<const recording::HostTexture&>(*texture).bytes();
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{12, 11, 10, 13, 22, 21, 20, 23}));

  const Error error = input.load({1, 2, 3});
  EXPECT_EQ(error.value(), 400);
  EXPECT_EQ(input.get_texture(), texture);
}

}  // namespace
}  // namespace vantrell
