/*
 * Checks the size, description and kernel arguments that crop, flip and rotate produce, using a
 * backend that records launches; pixel values are not looked at. Each case clears the recorded
 * launches, runs one operation on a shared source and expects exactly one launch. A crop that
 * leaves nothing must return an empty pointer and launch nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gpu/texture_holder.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

class TextureOpsTest : public testing::RecordingTest {
 protected:
  Texture texture(std::uint64_t w, std::uint64_t h) {
    // Results are expected to take over this format from the source.
    return TextureHolder::Make(queue_, make_texture_desc_2d(w, h, kPixelUInt16));
  }
};

TEST_F(TextureOpsTest, CropSizesAndOffsets) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each side is floored before subtracting: 0.015 of 100 removes 1 on the left and 1 on the
  // right, leaving 98, whereas flooring the sum of 3 would leave 97. A NaN side counts as 0.
  struct Case {
    float left, right, top, bottom;
    std::uint64_t width, height;  // 0: empty pointer
    std::int32_t x0, y0;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 100, 50, 0, 0},
      {0.1f, 0.2f, 0.3f, 0.0f, 70, 35, 10, 15},
      {0.015f, 0.015f, 0.25f, 0.25f, 98, 26, 1, 12},  // floor of each side on its own
      {-0.5f, 0.0f, -2.0f, 0.0f, 100, 50, 0, 0},      // negatives clamped to 0
      {nan, 0.0f, 0.0f, nan, 100, 50, 0, 0},
      {0.6f, 0.6f, 0.0f, 0.0f, 0, 0, 0, 0},           // sum over 1: nothing left
      {0.5f, 0.5f, 0.0f, 0.0f, 0, 0, 0, 0},           // exactly nothing left
      {0.0f, 0.0f, 0.2f, 5.0f, 0, 0, 0, 0},           // over 1 clamped, still nothing left
      {0.99f, 0.0f, 0.0f, 0.99f, 1, 1, 99, 0},
  };
  const Texture source = texture(100, 50);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << " " << c.right << " " << c.top << " " << c.bottom);
    // Launches pile up in the backend, so without this the count of one would fail from the second
    // cropping case on.
    backend_->clear();
    const Texture cropped = TextureHolder::Crop(source, c.left, c.right, c.top, c.bottom);
    if (c.width == 0) {
      EXPECT_FALSE(cropped);
      EXPECT_TRUE(backend_->launches().empty());
      continue;
    }
    ASSERT_TRUE(cropped);
    // Everything except width and height must carry over from the source.
    TextureDesc expected = source->get_desc();
    expected.width = c.width;
    expected.height = c.height;
    EXPECT_EQ(cropped->get_desc(), expected);
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, "kernel_crop");
    EXPECT_EQ(texture_arg(launches[0], 0), source.get());
    EXPECT_EQ(texture_arg(launches[0], 1), cropped.get());
    // Arguments 2 and 3 are the source position of the result's top left pixel, so they depend on
    // the left and top sides alone.
    EXPECT_EQ(int_arg(launches[0], 2), c.x0);
    EXPECT_EQ(int_arg(launches[0], 3), c.y0);
  }
}

// A pixel rectangle keeps its size inside the texture and is cut to it at the edges.
TEST_F(TextureOpsTest, CropPixelsCutsTheRectangleToTheTexture) {
  // A 20 x 20 rectangle at (90, 40) keeps 100 - 90 = 10 columns and 50 - 40 = 10 rows. One that
  // starts at column 100 or row 50 is already outside and keeps nothing.
  const struct {
    std::uint64_t x, y, width, height;
    std::uint64_t kept_width, kept_height;  // 0: empty pointer
  } cases[] = {
      {33, 12, 67, 37, 67, 37}, {0, 0, 100, 50, 100, 50}, {90, 40, 20, 20, 10, 10},
      {100, 0, 5, 5, 0, 0},     {0, 50, 5, 5, 0, 0},      {10, 10, 0, 5, 0, 0},
  };
  const Texture source = texture(100, 50);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
    backend_->clear();
    const Texture cropped = TextureHolder::CropPixels(source, c.x, c.y, c.width, c.height);
    if (c.kept_width == 0) {
      EXPECT_FALSE(cropped);
      EXPECT_TRUE(backend_->launches().empty());
      continue;
    }
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->get_width(), c.kept_width);
    EXPECT_EQ(cropped->get_height(), c.kept_height);
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    // Cutting shortens the rectangle on the right and bottom, so its starting point reaches the
    // kernel unchanged.
    EXPECT_EQ(int_arg(launches[0], 2), static_cast<std::int32_t>(c.x));
    EXPECT_EQ(int_arg(launches[0], 3), static_cast<std::int32_t>(c.y));
  }
}

// Rotation modes 1 and 2 swap width and height; modes 0 and 3 keep them.
TEST_F(TextureOpsTest, FlipAndRotateSizesAndArguments) {
  struct Case {
    const char* kernel;
    int mode;
    std::uint64_t width, height;
  } cases[] = {
      {"kernel_flip", kFlipLeftRight, 6, 4}, {"kernel_flip", kFlipBoth, 6, 4},
      {"kernel_rotate90", 0, 6, 4},          {"kernel_rotate90", 1, 4, 6},
      {"kernel_rotate90", 2, 4, 6},          {"kernel_rotate90", 3, 6, 4},
  };
  const Texture source = texture(6, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kernel << " " << c.mode);
    backend_->clear();
    // Both kernels share one table, and the kernel name picks the function to call. The string
    // makes this a comparison of text, not of pointers.
    const Texture result = std::string(c.kernel) == "kernel_flip"
                               ? TextureHolder::Flip(source, FlipMode(c.mode))
                               : TextureHolder::Rotate90(source, c.mode);
    EXPECT_EQ(result->get_width(), c.width);
    EXPECT_EQ(result->get_height(), c.height);
    EXPECT_EQ(result->get_desc().pixel_format, kPixelUInt16);
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, c.kernel);
    EXPECT_EQ(int_arg(launches[0], 2), c.mode);
    // The launch covers the result, not the source: mode 1 on the 6 x 4 source runs 4 x 6.
    EXPECT_EQ(launches[0].size, (LaunchSize{c.width, c.height, 1}));
  }
}

}  // namespace
}  // namespace vantrell
