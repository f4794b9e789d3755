/*
 * Checks the conversion between image files and host images in both directions. For several depths
 * and channel counts, a file written with OpenCV is read by read_image and compared pixel by pixel
 * with the matrix it came from; four-channel images are then turned back by file_pixels. A second
 * test covers the refusal of a host image that is not float.
 */
#include "tools/ofxrender/image_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <opencv2/imgcodecs.hpp>

#include "tests/support/temp_folder.h"

namespace vantrell::ofxrender {
namespace {

// Here y counts host rows, stepped by row_bytes(). The memcpy avoids reading a float through a
// byte pointer, which alignment and aliasing rules do not allow.
float host_value(const ofxhost::HostImage& image, int x, int y, int channel) {
  float value = 0.0f;
  std::memcpy(&value, image.pixels.data() + y * image.row_bytes() + (x * 4 + channel) * sizeof(float), sizeof(float));
  return value;
}

// Each file pixel lands in the host image's row from the bottom, as RGBA scaled to 0..1,
// and comes back from file_pixels as the file held it.
TEST(ImageIoTest, FileRowsAndChannelsMapToTheHostImage) {
  struct Case {
    int type;
    const char* name;
    double full;
  };
  vantrell::testing::TempFolder folder;
  for (const Case& c : {Case{CV_8UC3, "rgb8.png", 255.0}, Case{CV_16UC4, "rgba16.png", 65535.0},
                        Case{CV_16UC1, "grey16.png", 65535.0}, Case{CV_32FC4, "rgbaf.tif", 1.0}}) {
    const int channels = CV_MAT_CN(c.type);
    cv::Mat file(5, 7, c.type);
    for (int y = 0; y < file.rows; ++y) {
      for (int x = 0; x < file.cols; ++x) {
        for (int k = 0; k < channels; ++k) {
          // Steps of 1, 5 and 40 keep components apart before rounding: four channels fit within
          // 5, and the largest column offset, 6 * 5 + 3 = 33, is below 40. The largest value is
          // 194/256 of full scale.
          const double value = c.full * (1 + y * 40 + x * 5 + k) / 256.0;
          if (CV_MAT_DEPTH(c.type) == CV_8U) file.ptr<uchar>(y)[x * channels + k] = cv::saturate_cast<uchar>(value);
          if (CV_MAT_DEPTH(c.type) == CV_16U) file.ptr<ushort>(y)[x * channels + k] = cv::saturate_cast<ushort>(value);
          if (CV_MAT_DEPTH(c.type) == CV_32F) file.ptr<float>(y)[x * channels + k] = float(value);
        }
      }
    }
    const std::string path = folder / c.name;
    ASSERT_TRUE(cv::imwrite(path, file));
    auto image = read_image(path);
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ(image->width(), file.cols);
    ASSERT_EQ(image->height(), file.rows);
    // BGR(A) or grey in the file, RGBA in the host image; alpha 1 when the file has none.
    const int from_file[4] = {channels == 1 ? 0 : 2, channels == 1 ? 0 : 1, 0, 3};
    for (int y = 0; y < file.rows; ++y) {
      for (int x = 0; x < file.cols; ++x) {
        for (int k = 0; k < 4; ++k) {
          cv::Mat values;
          file.row(y).col(x).convertTo(values, CV_32F, 1.0 / c.full);
          const float expected = k == 3 && channels != 4 ? 1.0f : values.ptr<float>(0)[from_file[k]];
          // File row 0 is host row 4 in this five-row image. The comparison is exact, with no
          // tolerance.
          ASSERT_EQ(host_value(*image, x, file.rows - 1 - y, k), expected) << c.name << " " << x << "," << y << " " << k;
        }
      }
    }
    // Files with fewer channels are left out, since cv::norm needs two matrices of the same type.
    if (channels == 4) {
      auto pixels = file_pixels(path, *image);
      ASSERT_TRUE(pixels) << pixels.error();
      EXPECT_EQ(cv::norm(*pixels, file, cv::NORM_INF), 0.0) << c.name;
    }
  }
}

TEST(ImageIoTest, OnlyFloatRgbaIsWritten) {
  // The components are RGBA as required, so the short depth is what gets this image refused.
  const auto image = ofxhost::HostImage::blank(kOfxBitDepthShort, "OfxImageComponentRGBA", OfxRectI{0, 0, 2, 2});
  EXPECT_FALSE(file_pixels("out.tif", image));
}

}  // namespace
}  // namespace vantrell::ofxrender
