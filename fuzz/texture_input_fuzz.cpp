// impl::TextureInput::load. Mode 0: the bytes as an encoded image; only a PNG within the size
// limit may decode, into exactly width x height RGBA pixels; everything else fails with its
// documented code and empty outputs. Mode 1: the bytes describe a small image, which is written
// as PNG and must load back to exactly its samples.

#include <algorithm>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "fuzz/fuzz_target.h"
#include "gpu/texture_desc.h"
#include "gpu/texture_input.h"
#include "src/profile_files/writer/lut_image.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(texture_input);

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Reads a big-endian 32-bit number, so 00 00 01 00 gives 256. The caller makes sure that at + 3 is
// inside bytes. In a PNG the width stands at offset 16 and the height at 20.
std::uint32_t declared(Input bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
         std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

void check_encoded(Input bytes) {
  const std::vector<std::uint8_t> encoded(bytes.begin(), bytes.end());
  // The outputs start with values no failed load may leave, so the cleared-outputs check below
  // shows that load reset them.
  std::vector<std::uint8_t> pixels{1};
  int width = -1, height = -1, channels = -1;
  const Error error = impl::TextureInput::load(encoded, kPixelFloatFull, pixels, width, height, channels);
  // 24 bytes reach to the end of the height field. The size test comes first and short-circuits,
  // which keeps the signature comparison and both declared calls from reading past a shorter
  // input.
  const bool png = bytes.size() >= 24 && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
  const bool within = png && declared(bytes, 16) <= impl::TextureInput::kMaxSide &&
                      declared(bytes, 20) <= impl::TextureInput::kMaxSide;
  if (!error) {
    FUZZ_CHECK(within, "decoded an image that is not a PNG within the limit");
    FUZZ_CHECK(width >= 1 && height >= 1 && std::uint32_t(width) == declared(bytes, 16) &&
                   std::uint32_t(height) == declared(bytes, 20),
               "size differs from the header");
    FUZZ_CHECK(channels == 4, "channels");
    // Four floats a pixel: a 5 x 3 image takes 5 * 3 * 4 * 4 = 240 bytes.
    FUZZ_CHECK(pixels.size() == std::size_t(width) * std::size_t(height) * 4 * sizeof(float),
               "pixel bytes");
    return;
  }
  FUZZ_CHECK(pixels.empty() && width == 0 && height == 0 && channels == 0, "outputs not cleared");
  if (!within) {
    FUZZ_CHECK(error.value() == 400 && error.message() == "Image could not be decoded",
               error.message());
    return;
  }
  FUZZ_CHECK(error.value() == 400 ||
                 (error.value() == 300 && (error.message() == "Image pixel depth is not supported" ||
                                           error.message() == "Image channels depth is not supported")),
             error.message());
}

// Width, height (1 to 16), 8 or 16 bits, 1, 3 or 4 channels, then the samples, repeated.
void check_round_trip(Input bytes) {
  // Four bytes describe the image and at least one more must follow, because the sample indexes
  // below are taken modulo samples.size().
  if (bytes.size() < 5) return;
  const int width = 1 + bytes[0] % 16, height = 1 + bytes[1] % 16;
  const bool wide = bytes[2] & 1;
  const int channels = std::array{1, 3, 4}[bytes[3] % 3];
  const Input samples = bytes.subspan(4);
  cv::Mat image(height, width, CV_MAKETYPE(wide ? CV_16U : CV_8U, channels));
  const int count = width * height * channels;
  std::vector<double> values(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // A 16-bit sample takes two bytes, high byte first, so 0x80 0x01 gives 32769; indexes wrap
    // round when the samples run out.
    const std::size_t at = std::size_t(i) * (wide ? 2 : 1);
    const unsigned v = wide ? samples[at % samples.size()] << 8 | samples[(at + 1) % samples.size()]
                            : samples[at % samples.size()];
    values[std::size_t(i)] = v;
    // A Mat that allocates its own pixels is continuous, so the pointer to row 0 can index the
    // entire image.
    if (wide) image.ptr<std::uint16_t>()[i] = std::uint16_t(v);
    else image.ptr<std::uint8_t>()[i] = std::uint8_t(v);
  }
  std::vector<std::uint8_t> png;
  FUZZ_CHECK(cv::imencode(".png", image, png), "encode");
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0, c = 0;
  const Error error = impl::TextureInput::load(png, kPixelFloatFull, pixels, w, h, c);
  FUZZ_CHECK(!error, error.message());
  FUZZ_CHECK(w == width && h == height && c == 4, "size");
  std::vector<float> rgba(pixels.size() / sizeof(float));
  std::memcpy(rgba.data(), pixels.data(), rgba.size() * sizeof(float));
  // Samples are divided by a power of two, not by the largest value: 255 becomes 255 / 256 =
  // 0.99609375. Such quotients fit a float exactly, which is why the comparison below needs no
  // tolerance.
  const double scale = wide ? 65536.0 : 256.0;
  // Each row gives, for R, G, B and A, the stored channel to take: grey is repeated, colour is
  // reversed, and -1 marks a missing alpha, expected as 1. With 3 channels, red of pixel 2 is
  // values[2 * 3 + 2], or values[8].
  static constexpr int kFrom[3][4] = {{0, 0, 0, -1}, {2, 1, 0, -1}, {2, 1, 0, 3}};  // BGR(A) order
  const auto& from = kFrom[channels == 1 ? 0 : channels == 3 ? 1 : 2];
  for (int p = 0; p < width * height; ++p) {
    for (int k = 0; k < 4; ++k) {
      const double expected = from[k] < 0 ? 1.0 : values[std::size_t(p * channels + from[k])] / scale;
      FUZZ_CHECK(rgba[std::size_t(p * 4 + k)] == float(expected), "sample differs");
    }
  }
}

void texture_input_one(Input input) {
  if (input.empty()) return;
  if (input[0] % 2 == 0) check_encoded(input.subspan(1));
  else check_round_trip(input.subspan(1));
}

Seeds texture_input_seeds() {
  Seeds seeds;
  const auto add_image = [&](std::vector<std::uint8_t> png) {
    png.insert(png.begin(), 0);
    seeds.push_back(std::move(png));
  };
  add_image(profile_writer::encode_lut_image(profile_writer::identity_cube(2)));
  // Width and height differ, so a loader that swapped them would fail the size check.
  for (const int type : {CV_8UC1, CV_8UC3, CV_16UC4}) {
    std::vector<std::uint8_t> png;
    cv::imencode(".png", cv::Mat(3, 5, type, cv::Scalar(10, 200, 30, 40)), png);
    add_image(png);
  }
  // A 4 x 3 grey 8-bit image from five samples, so the sixth pixel takes 1 again. The next seed is
  // 16 x 16 with four 16-bit channels, its samples alternating between 0x8001 and 0xfffe.
  seeds.push_back({1, 3, 2, 0, 0, 1, 2, 3, 250, 255});
  seeds.push_back({1, 15, 15, 1, 2, 0x80, 0x01, 0xff, 0xfe});
  return seeds;
}

}  // namespace
}  // namespace vantrell::fuzz
