/*
 * Runs StreamTransform on an OpenCL queue and compares the pixels read back with values worked out
 * on the host. transform() uploads a row of colours, runs one direction and downloads the result,
 * while lookup() repeats the table read on the CPU to give the expected colour. ScopedHostSettings
 * has to be constructed before each StreamInputPlugin, because the list is built from those
 * settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "framework/shaders/shared/stream_transform.h"
#include "kernels/stream_transform.h"
#include "processor/stream_input.h"
#include "processor/stream_tables.h"
#include "tests/processor/stream_input_fixtures.h"
#include "tests/support/opencl_test_queue.h"
#include "tests/support/texture_io.h"

namespace vantrell::processor {
namespace {

using Rgb = std::array<float, 3>;
using Pixels = std::vector<float>;
using testing::ScopedHostSettings;
using video::StreamInputPlugin;

// Grey, saturated and shadow colours, and values outside [0, 1].
const std::vector<Rgb> kSamples = {{0.0f, 0.0f, 0.0f},    {0.02f, 0.08f, 0.15f},
                                   {0.18f, 0.18f, 0.18f}, {0.9f, 0.1f, 0.3f},
                                   {0.5f, 0.75f, 1.0f},   {-0.2f, 1.2f, 0.6f}};

// Makes a texture one pixel high with one pixel per colour. The alpha of 0.5 is a marker that
// transform() expects back unchanged; 0.5 is exact in binary, so it can be compared without a
// tolerance.
Texture upload(const std::vector<Rgb>& colours) {
  Pixels pixels;
  for (const Rgb& c : colours) pixels.insert(pixels.end(), {c[0], c[1], c[2], 0.5f});
  return vantrell::testing::upload_pixels(vantrell::testing::queue(), pixels,
                                          colours.size(), 1);
}

std::vector<Rgb> transform(const std::vector<Rgb>& colours, const StreamSpace& space,
                           std::int32_t direction) {
  const Texture source = upload(colours);
  const Texture destination =
      TextureHolder::Make(vantrell::testing::queue(), source->get_desc());
  StreamTransform(vantrell::testing::queue(), source, destination, space, direction, 1.0f,
                  true)
      .process();
  const Pixels pixels = vantrell::testing::download_pixels(destination);
  std::vector<Rgb> out;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(pixels[i * 4 + 3], 0.5f) << space.id;
    out.push_back({pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]});
  }
  return out;
}

// Host trilinear read of a 65-cube at a colour in [0, 1].
Rgb lookup(StreamTable table, Rgb c) {
  const float* data = stream_table(table).data;
  constexpr int n = kStreamTableSize;
  int i0[3];
  float f[3];
  for (int k = 0; k < 3; ++k) {
    // Scales to grid units: 0.18 becomes 0.18 * 64 = 11.52, which is cell 11 with fraction 0.52.
    const float p = std::clamp(c[k], 0.0f, 1.0f) * (n - 1);
    // The cap at n - 2 keeps the upper neighbour inside the cube. An input of 1.0 gives p = 64, so
    // the cell is 63 with fraction 1, and all the weight falls on grid index 64.
    i0[k] = std::min(static_cast<int>(p), n - 2);
    f[k] = p - static_cast<float>(i0[k]);
  }
  Rgb out{};
  for (int corner = 0; corner < 8; ++corner) {
    float weight = 1.0f;
    int index[3];
    for (int k = 0; k < 3; ++k) {
      // Bit k of the corner number picks the lower or upper neighbour on axis k. Corner 5 (binary
      // 101) takes the upper red and blue and the lower green; the eight weights add up to 1.
      const int bit = (corner >> k) & 1;
      index[k] = i0[k] + bit;
      weight *= bit ? f[k] : 1.0f - f[k];
    }
    // Red varies fastest and blue slowest, with four floats per entry. The fourth float is not
    // read here.
    const float* e = data + ((index[2] * n + index[1]) * n + index[0]) * 4;
    for (int k = 0; k < 3; ++k) out[k] += weight * e[k];
  }
  return out;
}

void expect_near(const std::vector<Rgb>& actual, const std::vector<Rgb>& expected, float tolerance,
                 const std::string& what) {
  // A size mismatch returns from this helper before the loop can index past the shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(actual[i][k], expected[i][k], tolerance)
          << what << " sample " << i << " channel " << k;
    }
  }
}

// The transfer function of every space of every list, inverse then forward on the device,
// gives the input back.
TEST(StreamInputDevice, TransferFunctionsOfEverySpaceRoundTrip) {
  for (std::int32_t mode = 0; mode <= 5; ++mode) {
    const ScopedHostSettings settings(mode, true, true);
    const StreamInputPlugin list;
    for (std::size_t i = 0; i < list.get_spaces_count(); ++i) {
      StreamSpace function_only = list.get_space(i);
      // Works on a copy of the space with its tables removed. A table read holds its input to the
      // cube, so a sample such as -0.2 could not be recovered through one.
      function_only.transform_lut = {};
      const auto back =
          transform(transform(kSamples, function_only, VNTR_Inverse), function_only, VNTR_Forward);
      expect_near(back, kSamples, 1e-5f, function_only.id + " mode " + std::to_string(mode));
    }
  }
}

TEST(StreamInputDevice, EdgeCasesOfTheListedSpaces) {
  const ScopedHostSettings settings(0, true, true);
  const StreamInputPlugin list;
  const auto space = [&](const char* id) {
    // A missing id gives -1 and a failed check, but the test goes on: the cast turns -1 into a
    // huge index, for which get_space returns the default space.
    const std::int64_t index = list.index_of_space_id(id);
    EXPECT_GE(index, 0) << id;
    return list.get_space(static_cast<std::size_t>(index));
  };
  const auto each = [](std::vector<Rgb> colours, auto f) {
    for (Rgb& c : colours) {
      for (float& v : c) v = f(v);
    }
    return colours;
  };
  // Drops the last sample, because std::pow of its -0.2 with a fractional exponent is NaN.
  const std::vector<Rgb> unit(kSamples.begin(), kSamples.end() - 1);

  // The exponents 0.9 and 1.11111116 are reciprocals, so the two directions undo each other: 0.5
  // becomes about 0.536 in the inverse and about 0.463 in the forward direction.
  expect_near(transform(unit, space("apple_gamma"), VNTR_Inverse),
              each(unit, [](float v) { return std::pow(v, 0.9f); }), 1e-5f, "apple inverse");
  expect_near(transform(unit, space("apple_gamma"), VNTR_Forward),
              each(unit, [](float v) { return std::pow(v, 1.11111116f); }), 1e-5f,
              "apple forward");

  // Cineon film log has no inverse table: the inverse leaves the colour alone.
  expect_near(transform(kSamples, space("cineon_log"), VNTR_Inverse), kSamples, 1e-6f,
              "cineon inverse");
  // The table read at each sample after a per-channel move.
  const auto looked_up = [&](StreamTable table, float (*move)(float)) {
    // The move is the shared header's own function run on the host, so both sides enter the table
    // at the same place and the comparison tests the read itself.
    std::vector<Rgb> out;
    for (const Rgb& c : each(kSamples, move)) out.push_back(lookup(table, c));
    return out;
  };
  expect_near(transform(kSamples, space("cineon_log"), VNTR_Forward),
              looked_up(StreamTable::CineonForward, vntr_lut_forward_rescale), 2e-5f,
              "cineon forward");

  // ACEScct reads its inverse table with the shadows moved onto the table's floor.
  expect_near(transform(kSamples, space("aces_cct_ap1"), VNTR_Inverse),
              looked_up(StreamTable::AcesCctInverse, vntr_acescct_shadows_to_table), 2e-5f,
              "acescct inverse");
  // The forward table's floor comes back as the ACEScct value of black.
  const auto black = transform({{-0.01f, -0.01f, -0.01f}}, space("aces_cct_ap1"), VNTR_Forward);
  for (float v : black.front()) EXPECT_NEAR(v, VNTR_ACESCCT_FLOOR, 1e-6f);
}

}  // namespace
}  // namespace vantrell::processor
