/*
 * Checks that mask_placeholder gives a 1 x 1 white texture on the source's queue with the rest of
 * its description unchanged, and that a null source throws. The stored bytes are read back and
 * compared for each sample format.
 */
#include "gpu/mask_placeholder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

class MaskPlaceholderTest : public testing::RecordingTest {};

// One white texel in the source's format, type and flags.
TEST_F(MaskPlaceholderTest, OneWhiteTexelLikeTheSource) {
  const float one = 1.0f;
  // Four floats of 1.0, copied in as bytes because the read-back is compared as bytes.
  std::vector<std::uint8_t> float_white(16);
  for (int c = 0; c < 4; ++c) std::memcpy(float_white.data() + 4 * c, &one, 4);
  const struct {
    TextureDesc desc;
    std::vector<std::uint8_t> texel;
  } cases[] = {
      {make_texture_desc_2d(64, 32, kPixelFloatFull, false, kMemWorkTexture), float_white},
      {make_texture_desc_2d(64, 32, kPixelFloat), float_white},
      {make_texture_desc_2d(8, 8, kPixelFloat, true, kMemWorkTexture),
       {0x00, 0x3C, 0x00, 0x3C, 0x00, 0x3C, 0x00, 0x3C}},
      {make_texture_desc_2d(5, 3, kPixelUInt8), std::vector<std::uint8_t>(4, 0xFF)},
      {make_texture_desc_2d(5, 3, kPixelUInt16), std::vector<std::uint8_t>(8, 0xFF)},
      {make_texture_desc_2d(5, 3, kPixelUInt32), std::vector<std::uint8_t>(16, 0xFF)},
  };
  // White depends on the format: 1.0 for floats, which is 0x3C00 with the low byte first in half
  // precision, and the largest sample for integers, so four 16-bit samples are 8 bytes of 0xFF.
  for (const auto& c : cases) {
    const Texture mask = mask_placeholder(TextureHolder::Make(queue_, c.desc));
    TextureDesc expected = c.desc;
    expected.width = expected.height = 1;
    EXPECT_EQ(mask->get_desc(), expected) << c.desc.pixel_format;
    EXPECT_EQ(mask->get_command_queue(), queue_);
    std::vector<std::uint8_t> texel(mask->get_length());
    mask->read(texel.data(), 0);
    EXPECT_EQ(texel, c.texel) << c.desc.pixel_format << " half " << c.desc.half;
  }
  EXPECT_THROW(mask_placeholder(nullptr), std::runtime_error);
}

}  // namespace
}  // namespace vantrell
