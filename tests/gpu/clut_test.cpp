/*
 * Checks the LUT classes against a backend that records kernel launches, so texture shapes, kernel
 * names and arguments can be compared without looking at rendered pixels. Loading bad data into an
 * input returns an error code, while a generated or converted LUT that cannot be made throws from
 * its constructor. Tests that loop clear the record first, so the launch count belongs to one
 * case.
 */
#include "gpu/clut.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/png_fixture.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

class ClutTest : public testing::RecordingTest {};

TEST_F(ClutTest, IdentityRendersIntoANewCube) {
  struct Case {
    CLut::Options options;
    bool overload;  // the size-only constructor
  } cases[] = {{{65, kPixelFloatFull}, true}, {{17, kPixelFloat}, false}};
  for (const auto& c : cases) {
    backend_->clear();
    // The two constructors must behave alike. The arguments true and "lib" are looked for again
    // below, as the wait flag and library path of the launch.
    const CLut3DIdentity lut =
        c.overload ? CLut3DIdentity(queue_, c.options.size, true, "lib")
                   : CLut3DIdentity(queue_, c.options, true, "lib");
    const Texture texture = lut.get_texture();
    // This has to stop the test on a null texture, because the next line dereferences it.
    ASSERT_TRUE(texture);
    TextureDesc desc = texture->get_desc();
    EXPECT_EQ(desc.type, kTexture3D);
    EXPECT_EQ(desc.pixel_format, c.options.pixel_format);
    EXPECT_EQ(texture->size(), (LaunchSize{c.options.size, c.options.size, c.options.size}));
    EXPECT_EQ(lut.get_lut_type(), kLut3D);
    EXPECT_EQ(lut.get_lut_size(), c.options.size);
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, "kernel_make3DLut");
    EXPECT_EQ(launches[0].library_path, "lib");
    EXPECT_TRUE(launches[0].wait);
    ASSERT_EQ(launches[0].arguments.size(), 1u);
    EXPECT_EQ(texture_arg(launches[0], 0), texture.get());
    EXPECT_EQ(launches[0].size, texture->size());
  }
  // A cube of edge 0 is refused by exception, as a constructor has no error to return.
  EXPECT_THROW(CLut3DIdentity(queue_, 0), std::runtime_error);
}

TEST_F(ClutTest, CubeInputHoldsTheEntries) {
  std::vector<float> entries(3 * 3 * 3 * 4);
  // The 108 values are all different and small enough to be exact as floats, so a misplaced entry
  // shows up in the comparison of the whole vector.
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = float(i);
  CLutCubeInput lut(queue_);
  ASSERT_FALSE(lut.load(entries.data(), 3));
  EXPECT_EQ(lut.get_lut_size(), 3u);
  EXPECT_EQ(lut.get_texture()->size(), (LaunchSize{3, 3, 3}));
  EXPECT_EQ(lut.get_texture()->get_desc().pixel_format, kPixelFloatFull);
  std::vector<float> back(entries.size());
  lut.get_texture()->read(back.data(), 0);
  EXPECT_EQ(back, entries);
  // A null pointer and a zero edge are both refused with code 300, on an object that already holds
  // a cube.
  EXPECT_EQ(lut.load(nullptr, 3).value(), 300);
  EXPECT_EQ(lut.load(entries.data(), 0).value(), 300);
}

TEST_F(ClutTest, SquareInputAcceptsOnlyCubeSizedSquares) {
  struct Case {
    int width, height;
    int code;
    std::uint64_t cube;
  } cases[] = {{8, 8, 0, 4}, {64, 64, 0, 16}, {27, 27, 0, 9}, {16, 16, 300, 0}, {8, 64, 300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    CLutSquareInput lut(queue_);
    // cv::Mat takes rows before columns, so the height goes first.
    const Error error =
        lut.load(testing::encode(cv::Mat(c.height, c.width, CV_16UC4, cv::Scalar::all(100))));
    EXPECT_EQ(error.value(), c.code);
    if (c.code) {
      EXPECT_EQ(error.message(), "LUT image size is not supported");
      // A refused image leaves the input without a texture, so the checks on size and format below
      // are skipped for it.
      EXPECT_FALSE(lut.get_texture());
      continue;
    }
    EXPECT_EQ(lut.get_lut_type(), kLut2D);
    EXPECT_EQ(lut.get_lut_size(), c.cube);
    EXPECT_EQ(lut.get_texture()->get_desc().pixel_format, kPixelFloatFull);
  }
  CLutSquareInput corrupt(queue_);
  // These are the first four bytes of a PNG signature and nothing more. Decoding fails with code
  // 400, apart from the 300 used for an image that decodes but has the wrong size.
  const Error error = corrupt.load({0x89, 'P', 'N', 'G'});
  EXPECT_EQ(error.value(), 400);
  EXPECT_EQ(error.message(), "Image could not be decoded");
}

TEST_F(ClutTest, TransformConvertsSquareToCube) {
  CLutSquareInput square(queue_);
  ASSERT_FALSE(square.load(testing::encode(cv::Mat(64, 64, CV_16UC4, cv::Scalar::all(1)))));
  for (const std::uint64_t target : {std::uint64_t{0}, std::uint64_t{33}}) {
    backend_->clear();
    // Target 0 falls back to the edge of the source, 16 for a 64 by 64 image; target 33 asks for a
    // resized cube.
    const std::uint64_t expected = target ? target : 16;
    CLutTransform transform(queue_, square, kLut3D, target, nullptr, 7, false, "");
    EXPECT_EQ(transform.get_lut_type(), kLut3D);
    EXPECT_EQ(transform.get_lut_size(), expected);
    EXPECT_EQ(transform.get_kind(), 7);
    EXPECT_EQ(transform.get_texture()->size(), (LaunchSize{expected, expected, expected}));
    EXPECT_EQ(transform.get_texture()->get_desc().pixel_format, kPixelFloatFull);
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, "kernel_convert2DLut_to_3DLut");
    EXPECT_EQ(texture_arg(launches[0], 0), square.get_texture().get());
    EXPECT_EQ(texture_arg(launches[0], 1), transform.get_texture().get());
    // The kernel receives the edge of the source cube, so this stays 16 when the target is 33.
    EXPECT_EQ(int_arg(launches[0], 2), 16);
  }
  const CLut3DIdentity cube(queue_, 5);
  // Three refusals: a source that is already a cube, a target type of kLut1D, and a square input
  // into which nothing was loaded.
  EXPECT_THROW(CLutTransform(queue_, cube, kLut3D, 0, nullptr, 0), std::runtime_error);
  EXPECT_THROW(CLutTransform(queue_, square, kLut1D, 0, nullptr, 0), std::runtime_error);
  EXPECT_THROW(CLutTransform(queue_, CLutSquareInput(queue_), kLut3D, 0, nullptr, 0),
               std::runtime_error);
}

}  // namespace
}  // namespace vantrell
