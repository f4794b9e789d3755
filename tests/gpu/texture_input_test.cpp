/*
 * Follows an encoded image from PNG bytes through decoding and conversion to RGBA samples and on
 * to a texture. Most tests call the static load, which fills a byte vector and the image size.
 * Depths and channel counts that PNG cannot deliver go straight to convert_to_rgba. Failures are
 * told apart by code: 400 for bytes that are not an acceptable image, 300 for a format, depth or
 * channel count that is not supported. The last test uses a TextureInput object, which holds on to
 * its texture between loads.
 */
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
  // Values saturate to the depth, so callers pick v0 and v1 with room for the channel number: 250
  // + 3 = 253 still fits 8 bits, and 65532 + 3 is exactly the 16-bit maximum.
  cv::Mat image(1, 2, CV_MAKETYPE(depth, channels));
  std::vector<cv::Mat> planes;
  for (int c = 0; c < channels; ++c) {
    cv::Mat plane(1, 2, depth);
    // Fills both pixels with the first value; the next line then overwrites the second pixel.
    plane.setTo(cv::Scalar(v0 + c));
    plane.col(1).setTo(cv::Scalar(v1 + c));
    planes.push_back(plane);
  }
  cv::merge(planes, image);
  return image;
}

// Copies the bytes instead of casting the pointer, which avoids reading bytes through a float
// pointer. Bytes left over after the last whole float are dropped.
std::vector<float> as_floats(const std::vector<std::uint8_t>& bytes) {
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

TEST(TextureInputLoadTest, ConvertsSamplesAndChannelOrderToFloatRgba) {
  struct Case {
    int depth, channels;
    double v0;
    // The divisor is 256 or 65536, not 255 or 65535, so a full 8-bit sample becomes 255/256, while
    // an alpha that the image lacks is exactly 1.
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
      // Starts with stale bytes and impossible sizes, so the checks below pass only if load
      // replaces them all.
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
      // Exact comparison works because dividing these samples by a power of two loses nothing in a
      // float.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(rgba[i], c.rgba0[i]) << "channel " << i;
      // Red comes from channel 2 in BGR and BGRA, so it holds 0 + 2 here, for instance 2/256. Grey
      // has just channel 0, whose sample is 0.
      EXPECT_EQ(rgba[0 + 4], c.channels == 1 ? 0.0f : 2 / c.scale);  // second pixel, v1 = 0
    }
  }
}

// Depths differ by a factor of 256: 8-bit 200 becomes 200 * 256 = 51200 in 16 bits, and 51200
// comes back as 200.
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
    // Bytes per sample. Two pixels of four samples make 8 bytes or 16 bytes, although the image is
    // grey.
    const std::size_t bytes = c.format == kPixelUInt8 ? 1 : 2;
    ASSERT_EQ(pixels.size(), 2u * 4 * bytes);
    // Zeroed first because the copy fills just the low one or two bytes; this relies on a
    // little-endian host.
    std::uint32_t red = 0;
    std::uint32_t alpha = 0;
    std::memcpy(&red, pixels.data(), bytes);
    std::memcpy(&alpha, pixels.data() + 3 * bytes, bytes);
    EXPECT_EQ(red, c.expected);
    // Opaque alpha is the format's largest value and does not follow the sample scale, which would
    // give 255 * 256 = 65280 in 16 bits.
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
    // Results are not limited to 0..1: (3 << 24) / 2^24 gives 3.0, and -0.125 keeps its sign.
    ASSERT_FALSE(impl::convert_to_rgba(two_pixels(c.depth, 1, c.sample, 0), kPixelFloatFull, pixels));
    EXPECT_EQ(as_floats(pixels)[0], c.expected) << "depth " << c.depth;
  }
}

TEST(TextureInputLoadTest, Failures) {
  const std::vector<std::uint8_t> png = encode(two_pixels(CV_8U, 3, 1, 2));
  // The first half keeps the PNG signature, so this case gets past a check of the leading bytes
  // and must fail later.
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
      {"32-bit format", png, kPixelUInt32, 300, "Not supported format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Nonzero starting values show that a failed load clears the pixels and all three sizes
    // instead of leaving what the caller passed in.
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
  // PNG holds no signed samples, and the decoder turns two-channel images into one or four
  // channels; the conversion itself refuses them.
  const struct {
    cv::Mat image;
    const char* text;
  } refused[] = {
      {two_pixels(CV_8S, 1, 1, 2), "Image pixel depth is not supported"},
      {two_pixels(CV_16S, 1, 1, 2), "Image pixel depth is not supported"},
      {cv::Mat(2, 2, CV_8UC2, cv::Scalar(1, 2)), "Image channels depth is not supported"},
  };
  for (const auto& c : refused) {
    std::vector<std::uint8_t> pixels;
    const Error error = impl::convert_to_rgba(c.image, kPixelFloatFull, pixels);
    EXPECT_EQ(error.value(), 300);
    EXPECT_EQ(error.message(), c.text);
  }
}

// A PNG whose header declares width x height; its one IDAT chunk holds a single row.
std::vector<std::uint8_t> png_declaring(std::uint32_t width, std::uint32_t height) {
  // A PNG starts with an 8-byte signature. The header chunk follows, with its length at 8, type at
  // 12, 13 data bytes from 16 and checksum at 29.
  std::vector<std::uint8_t> png = encode(cv::Mat(1, 1, CV_8UC1, cv::Scalar(7)));
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    // PNG integers are big-endian, so the highest byte goes first.
    for (int i = 0; i < 4; ++i) png[at + i] = std::uint8_t(v >> (24 - 8 * i));
  };
  put32(16, width);
  put32(20, height);
  // The checksum has to match the patched header, or a decoder could refuse the file for that
  // reason and the case would say nothing about the size limit.
  std::uint32_t crc = 0xffffffffu;  // over the chunk type and data
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= png[i];
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied just when the bit shifted out is 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  put32(29, ~crc);
  return png;
}

TEST(TextureInputLoadTest, OnlyPngWithinTheSizeLimitReachesADecoder) {
  const cv::Mat image = two_pixels(CV_8U, 3, 1, 2);
  const std::vector<std::uint8_t> png = encode(image);
  // DICOM is recognised by the letters DICM after a 128-byte preamble; nothing follows them here.
  std::vector<std::uint8_t> dicom(128, 0);
  dicom.insert(dicom.end(), {'D', 'I', 'C', 'M'});
  const std::vector<std::uint8_t> webp = {'R', 'I', 'F', 'F', 26, 0, 0, 0, 'W', 'E', 'B', 'P',
                                          'V', 'P', '8', 'L', 13, 0, 0, 0, 0x2f, 1, 0, 0, 0};
  // The limit holds for each side separately: 8193 x 1 is refused although it has few pixels. A
  // zero width is refused too.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } refused[] = {
      {"JPEG", encode(image, ".jpg")},
      {"TIFF", encode(image, ".tiff")},
      {"BMP", encode(image, ".bmp")},
      {"DICOM", dicom},
      {"WebP", webp},
      {"PNG signature alone", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
      {"PNG declaring 16000 x 16000", png_declaring(16000, 16000)},
      {"PNG declaring 8193 x 1", png_declaring(8193, 1)},
      {"PNG declaring 1 x 8193", png_declaring(1, 8193)},
      {"PNG declaring 0 x 1", png_declaring(0, 1)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> pixels;
    int w = 5, h = 5, ch = 5;
    const Error error = impl::TextureInput::load(c.bytes, kPixelFloatFull, pixels, w, h, ch);
    EXPECT_EQ(error.value(), 400);
    EXPECT_EQ(error.message(), "Image could not be decoded");
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(w, 0);
  }
  // The widest image within the limit decodes; the header patching itself is sound.
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0, ch = 0;
  ASSERT_FALSE(impl::TextureInput::load(encode(cv::Mat(1, 8192, CV_8UC1, cv::Scalar(3))),
                                        kPixelUInt8, pixels, w, h, ch));
  EXPECT_EQ(w, 8192);
  // Patching in the size the image already has must reproduce the encoder's own header, so the
  // grey value 7 decodes as before.
  ASSERT_FALSE(impl::TextureInput::load(png_declaring(1, 1), kPixelUInt8, pixels, w, h, ch));
  EXPECT_EQ(pixels[0], 7);
}

class TextureInputTest : public testing::RecordingTest {};

// A load that fails must not disturb the texture of an earlier successful one.
TEST_F(TextureInputTest, LoadMakesATextureAndKeepsItOnLaterFailure) {
  TextureInput input(queue_, kPixelUInt8);
  EXPECT_FALSE(input.get_texture());
  ASSERT_FALSE(input.load(encode(two_pixels(CV_8U, 4, 10, 20))));
  const Texture texture = input.get_texture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->get_desc(), make_texture_desc_2d(2, 1, kPixelUInt8));
  // The recording backend keeps texels in host memory, so they can be compared directly. The cast
  // throws if the texture is of another kind.
  const auto& bytes = dynamic_cast<const recording::HostTexture&>(*texture).bytes();
  // The BGRA samples 10, 11, 12, 13 come out as RGBA 12, 11, 10, 13.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{12, 11, 10, 13, 22, 21, 20, 23}));

  // The same pointer is expected afterwards, not merely a texture with equal contents.
  const Error error = input.load({1, 2, 3});
  EXPECT_EQ(error.value(), 400);
  EXPECT_EQ(input.get_texture(), texture);
}

}  // namespace
}  // namespace vantrell
