// The two embedded false-colour legends: size, format and layout.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <set>

#include "resources/artwork.h"
#include "resources/embedded_images.h"

namespace vantrell {
namespace {

using namespace art;

// The legend as RGBA rows (OpenCV decodes to BGRA).
struct Legend8 {
  // Holds four 8-bit channels per pixel. The accessors read it as cv::Vec4b, which is right only
  // for CV_8UC4, the type decode() expects.
  cv::Mat bgra;
  // Takes column before row, whereas cv::Mat::at takes the row first, so at(162, 2054) reads
  // column 162 of row 2054.
  cv::Vec4b at(int x, int y) const { return bgra.at<cv::Vec4b>(y, x); }
  // Reads the blue channel alone, which is the grey level only where grey_pixel() holds.
  int grey(int x, int y) const { return at(x, y)[0]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
  bool grey_pixel(int x, int y) const {
    return at(x, y)[0] == at(x, y)[1] && at(x, y)[1] == at(x, y)[2];
  }
};

Legend8 decode(art::Legend legend) {
  // IMREAD_UNCHANGED keeps the alpha channel, which the default colour mode would drop.
  const cv::Mat image = cv::imdecode(legend_image(legend), cv::IMREAD_UNCHANGED);
  EXPECT_EQ(image.type(), CV_8UC4);
  return {image};
}

TEST(LegendImagesTest, RampIsAnOpaqueWhiteToBlackRampOfAll256GreysElseTransparent) {
  const Legend8 ramp = decode(Legend::gradient);
  ASSERT_EQ(ramp.bgra.cols, 3840);
  ASSERT_EQ(ramp.bgra.rows, 2160);
  std::set<int> greys;
  // One above the highest 8-bit level, so the first ramp row passes the comparison even at 255.
  int previous = 256;
  for (int y = 0; y < 2160; ++y) {
    for (int x = 0; x < 3840; ++x) {
      // Both ends are inclusive: 222 - 163 + 1 = 60 columns and 2008 - 151 + 1 = 1858 rows.
      const bool inside = x >= 163 && x <= 222 && y >= 151 && y <= 2008;
      ASSERT_EQ(ramp.alpha(x, y), inside ? 255 : 0) << x << "," << y;
      if (!inside) continue;
      ASSERT_TRUE(ramp.grey_pixel(x, y));
      // Ties the row to its first column, so one pixel can stand for the whole row below.
      ASSERT_EQ(ramp.grey(x, y), ramp.grey(163, y));
    }
    if (y < 151 || y > 2008) continue;
    const int g = ramp.grey(163, y);
    // Equal neighbours are allowed because 1858 rows share 256 levels, about seven rows to a
    // level.
    EXPECT_LE(g, previous);
    previous = g;
    greys.insert(g);
  }
  EXPECT_EQ(ramp.grey(163, 151), 255);
  EXPECT_EQ(ramp.grey(163, 2008), 0);
  EXPECT_EQ(greys.size(), 256u);
}

TEST(LegendImagesTest, ScaleIsAHalfTransparentPanelWithWhiteNumbersAndTicksTouchingTheRamp) {
  const Legend8 scale = decode(Legend::scale);
  ASSERT_EQ(scale.bgra.cols, 3840);
  ASSERT_EQ(scale.bgra.rows, 2160);
  int white_rows_outside_numbers = 0;
  for (int y = 0; y < 2160; ++y) {
    bool white_row = false;
    for (int x = 0; x < 3840; ++x) {
      // Column 162 ends right beside the ramp's first column, 163. The panel reaches 46 rows past
      // the ramp at both ends: 151 - 105 and 2054 - 2008.
      const bool panel = x <= 162 && y >= 105 && y <= 2054;
      if (!panel) {
        ASSERT_EQ(scale.alpha(x, y), 0) << x << "," << y;
        continue;
      }
      ASSERT_TRUE(scale.grey_pixel(x, y));
      const bool white = scale.at(x, y) == cv::Vec4b(255, 255, 255, 255);
      const bool panel_grey = scale.at(x, y) == cv::Vec4b(127, 127, 127, 129);
      ASSERT_TRUE(white || panel_grey) << x << "," << y;
      white_row = white_row || white;
    }
    bool in_number = false;
    for (const LegendNumber& n : kLegendNumbers) in_number = in_number || (y >= n.top && y <= n.bottom);
    if (white_row && !in_number) ++white_rows_outside_numbers;
  }
  EXPECT_EQ(white_rows_outside_numbers, 0);
  for (const LegendNumber& n : kLegendNumbers) {
    SCOPED_TRACE(n.value);
    // The tick reaches the column beside the ramp; the digits fill the number's rows.
    EXPECT_EQ(scale.alpha(162, (n.top + n.bottom) / 2), 255);
    bool top = false, bottom = false;
    for (int x = 0; x < 150; ++x) {
      top = top || scale.alpha(x, n.top) == 255;
      bottom = bottom || scale.alpha(x, n.bottom) == 255;
    }
    EXPECT_TRUE(top && bottom);
  }
  EXPECT_EQ(scale.at(0, 105), cv::Vec4b(127, 127, 127, 129));
  EXPECT_EQ(scale.at(162, 2054), cv::Vec4b(127, 127, 127, 129));
}

}  // namespace
}  // namespace vantrell
