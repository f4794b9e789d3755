/*
 * Runs StreamTransform on a device queue and compares what it writes with values computed on the
 * host. Colours go up as a one-row texture, transform runs the kernel into a fresh texture and
 * downloads the result, and as_colours turns such a result back into input for a second pass.
 * Alpha depends on the texel's position, so tests that check it notice mixing between texels. One
 * test calls the host functions alone, and the last one also asks the table cache directly, on two
 * queues.
 */
#include "kernels/stream_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/shaders/shared/stream_transform.h"
#include "tests/kernels/stream_transform_fixtures.h"
#include "tests/support/opencl_test_queue.h"
#include "tests/support/texture_io.h"

namespace vantrell {
namespace {

using Pixels = std::vector<float>;
using fixtures::Rgb;

// One row of RGBA texels; the alpha of texel i is 0.1 + 0.3 i so that mixing it shows.
Texture upload_row(QueueHandle queue, const std::vector<Rgb>& colours) {
  Pixels pixels;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    pixels.insert(pixels.end(), {colours[i][0], colours[i][1], colours[i][2],
                                 0.1f + 0.3f * static_cast<float>(i)});
  }
  return testing::upload_pixels(queue, pixels, colours.size(), 1);
}

// The destination copies the source's description, so both have the same size and format. A source
// uploaded on a queue other than the default needs that queue passed here as well.
Pixels transform(const Texture& source, const StreamSpace& space, std::int32_t direction,
                 float impact = 1.0f, QueueHandle queue = testing::queue()) {
  auto destination = TextureHolder::Make(queue, source->get_desc());
  StreamTransform(queue, source, destination, space, direction, impact, true).process();
  return testing::download_pixels(destination);
}

// Drops alpha; upload_row sets it again by position, so a second pass starts with the same alpha
// as the first.
std::vector<Rgb> as_colours(const Pixels& pixels) {
  std::vector<Rgb> colours;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    colours.push_back({pixels[i], pixels[i + 1], pixels[i + 2]});
  }
  return colours;
}

// Every transfer function runs on the device as the shared header computes it on the host,
// and inverse then forward gives the input back.
TEST(StreamTransformDeviceTest, TransferFunctionsMatchTheHostAndRoundTrip) {
  const std::vector<Rgb> samples = fixtures::transfer_samples();
  const Texture source = upload_row(testing::queue(), samples);
  for (const auto& c : fixtures::transfer_cases()) {
    const StreamSpace space = fixtures::function_space(c);
    for (std::int32_t direction : {VNTR_Forward, VNTR_Inverse}) {
      const Pixels out = transform(source, space, direction);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int ch = 0; ch < 3; ++ch) {
          const float expected = vntr_transfer(c.gamma, c.log, direction, samples[i][ch]);
          // The tolerance is 2e-6 up to magnitude 1 and grows in proportion above it: an expected
          // value of 4 allows 8e-6.
          ASSERT_NEAR(out[i * 4 + ch], expected, 2e-6f * std::max(1.0f, std::fabs(expected)))
              << c.name << " direction " << direction << " sample " << samples[i][ch];
        }
        // Compared exactly, because the transfer function must leave alpha alone and the same
        // expression produced the uploaded value.
        ASSERT_EQ(out[i * 4 + 3], 0.1f + 0.3f * static_cast<float>(i));
      }
    }
    // The inverse result goes back up unclamped, since values outside [0, 1] are needed to recover
    // the sample. The values compared at the end are the samples again, between -0.5 and 1.25, so
    // one absolute tolerance is enough.
    const Texture inverse = upload_row(testing::queue(),
                                       as_colours(transform(source, space, VNTR_Inverse)));
    const Pixels back = transform(inverse, space, VNTR_Forward);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      for (int ch = 0; ch < 3; ++ch) {
        ASSERT_NEAR(back[i * 4 + ch], samples[i][ch], 1e-5f)
            << c.name << ": round trip of " << samples[i][ch];
      }
    }
  }
}

// Six pixels in a row: four mixed together, then two one by one.
TEST(StreamTransformDeviceTest, IdentitySpaceMixesWithTheClampedInputByImpact) {
  const std::vector<Rgb> samples = {{-0.25f, 0.5f, 1.75f}, {0.0f, 1.0f, 0.125f}, {2.0f, -1.0f, 0.5f},
                                    {0.75f, 1.5f, -0.5f},  {1.25f, 0.3f, 0.9f},  {0.6f, -0.1f, 3.0f}};
  const Texture source = upload_row(testing::queue(), samples);
  // A default space has neither a table nor a transfer function, so only the mix by impact can
  // change a pixel.
  const StreamSpace identity;
  for (std::int32_t direction : {VNTR_Forward, VNTR_Inverse}) {
    for (float impact : {1.0f, 0.0f, 0.25f}) {
      const Pixels out = transform(source, identity, direction, impact);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int ch = 0; ch < 3; ++ch) {
          const float v = samples[i][ch];
          const float clamped = std::clamp(v, 0.0f, 1.0f);
          // Impact 1 keeps the input, 0 gives the clamped input. At 0.25 an input of 1.75 becomes
          // 1 + 0.75 * 0.25 = 1.1875, and -0.25 becomes -0.0625.
          EXPECT_NEAR(out[i * 4 + ch], clamped + (v - clamped) * impact, 1e-6f)
              << "impact " << impact << " direction " << direction;
        }
        EXPECT_EQ(out[i * 4 + 3], 0.1f + 0.3f * static_cast<float>(i));
      }
    }
  }
}

// An affine table, which trilinear reads reproduce exactly, shows where the device samples.
TEST(StreamTransformDeviceTest, TableLookupRescalesForwardAndMovesAcesCctShadows) {
  const std::vector<Rgb> samples = {
      {-0.01f, 0.5f, 1.009f}, {0.02f, 0.08f, 0.15f}, {0.3f, 0.7f, 0.95f}, {-0.5f, 1.5f, 0.0f},
      {0.0729055f, 0.1f, 0.16f}};
  const Texture source = upload_row(testing::queue(), samples);
  // Both spaces hold the same table entries, and the id alone switches the ACEScct shadow handling
  // on.
  for (const std::string id : {"affine", StreamTransform::kAcesCctId}) {
    const bool aces = id == StreamTransform::kAcesCctId;
    const StreamSpace space = fixtures::affine_table_space(id);
    for (std::int32_t direction : {VNTR_Forward, VNTR_Inverse}) {
      const Pixels out = transform(source, space, direction);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        Rgb c = samples[i];
        // The coordinate is adjusted first and clamped second, as the table only spans [0, 1]. For
        // the plain id in the inverse direction, (-0.5, 1.5, 0) is read at (0, 1, 0), which gives
        // (0.2, 0.1, 0.35).
        for (float& v : c) {
          if (direction == VNTR_Forward) v = vntr_lut_forward_rescale(v);
          else if (aces) v = vntr_acescct_shadows_to_table(v);
          v = std::clamp(v, 0.0f, 1.0f);
        }
        Rgb expected = fixtures::affine(c);
        // Shadows move on the table's input in the inverse direction but on its output in the
        // forward direction, so this step has to follow the lookup.
        if (direction == VNTR_Forward && aces) {
          for (float& v : expected) v = vntr_acescct_shadows_from_table(v);
        }
        for (int ch = 0; ch < 3; ++ch) {
          EXPECT_NEAR(out[i * 4 + ch], expected[ch], 2e-5f)
              << id << " direction " << direction << " sample " << i << " channel " << ch;
        }
      }
    }
  }
}

// Host only. The samples lie below, at and above the curve break 0.0729 and the upper limit near
// 0.15525. The break itself has to land on 0.093874, and 0.5, well above the shadows, must come
// back bit for bit.
TEST(StreamTransformDeviceTest, AcesCctShadowMovesAreInversesAndKeepTheBreak) {
  for (float v : {-0.1f, 0.0f, 0.0729055341958355f, 0.1f, 0.155f, 0.155251141552511f, 0.4f}) {
    EXPECT_NEAR(vntr_acescct_shadows_from_table(vntr_acescct_shadows_to_table(v)), v, 1e-6f);
  }
  EXPECT_NEAR(vntr_acescct_shadows_to_table(0.0729055341958355f), 0.093874f, 1e-7f);
  EXPECT_NEAR(vntr_acescct_shadows_from_table(0.093874f), 0.0729055341958355f, 1e-7f);
  EXPECT_EQ(vntr_acescct_shadows_to_table(0.5f), 0.5f);
  // The forward rescale takes -0.01 to 0 and 1.009 to 1, so inputs slightly outside [0, 1] still
  // reach distinct table positions.
  EXPECT_FLOAT_EQ(vntr_lut_forward_rescale(-0.01f), 0.0f);
  EXPECT_FLOAT_EQ(vntr_lut_forward_rescale(1.009f), 1.0f);
}

TEST(StreamTransformDeviceTest, TablesAreSharedPerQueueAndDirection) {
  auto& devices = testing::devices();
  const QueueHandle first = testing::queue();
  // A second queue, which must differ from the shared one for the comparisons below to mean
  // anything. It is handed back at the end, after the last kernel has run on it.
  const QueueHandle second =
      devices.get_command_queue(devices.get_device_list(kDeviceGPU).front()->id);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  auto& cache = impl::stream_lut_cache::instance();
  const StreamSpace space = fixtures::affine_table_space("shared");
  const Texture a = cache.get(first, space, VNTR_Forward);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->get_desc().type, kTexture3D);
  EXPECT_EQ(cache.get(first, space, VNTR_Forward), a);
  EXPECT_NE(cache.get(first, space, VNTR_Inverse), a);
  const Texture b = cache.get(second, space, VNTR_Forward);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->get_command_queue(), second);
  // The kernel on the second queue reads its own texture and computes the same result.
  const std::vector<Rgb> samples = {{0.3f, 0.6f, 0.9f}};
  // Whole pixel vectors are compared for equality, so the two queues must agree exactly, alpha
  // included.
  EXPECT_EQ(transform(upload_row(second, samples), space, VNTR_Forward, 1.0f, second),
            transform(upload_row(first, samples), space, VNTR_Forward, 1.0f, first));
  devices.return_command_queue(second);
}

}  // namespace
}  // namespace vantrell
