/*
 * Paints the false-colour legend with filled rectangles only. legend_png fills a transparent
 * Canvas with either a grey ramp, one row at a time, or a panel with numbers and ticks on top,
 * then encodes it. Digits are made of seven bars, and numbers grow leftwards from their tick.
 */
#include "resources/generator/legend_art.h"

#include <zlib.h>

#include "resources/generator/png_writer.h"

namespace vantrell::art {
namespace {

constexpr int kDigitWidth = 22;
constexpr int kDigitGap = 6;
constexpr int kStroke = 5;
constexpr int kTickLength = 16;
constexpr int kTickThickness = 4;
// The gap between a number's right edge and its tick.
constexpr int kTickGap = 6;

// A fixed-size RGBA buffer that starts as transparent black. Fills replace pixels rather than
// blend, so later ones win, and they are not clipped: each rectangle has to lie within the canvas.
class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kLegendWidth) * kLegendHeight * 4, 0) {}

  // Fills the inclusive rectangle.
  void fill(int left, int right, int top, int bottom, std::uint8_t grey, std::uint8_t alpha) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kLegendWidth + x) * 4];
        p[0] = p[1] = p[2] = grey;
        p[3] = alpha;
      }
    }
  }

  std::vector<std::uint8_t> png() const {
    PngOptions options;
    options.filter = RowFilter::up;
    options.level = 3;
    options.strategy = Z_RLE;
    return write_png(pixels_.data(), kLegendWidth, kLegendHeight, 4, options);
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

// Seven-segment digits: bit 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left,
// 5 upper left, 6 middle.
constexpr std::uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// The digit must be 0 to 9, as it indexes the segment table.
void draw_digit(Canvas& canvas, int digit, int left, int top, int bottom) {
  const int right = left + kDigitWidth - 1;
  // Upper and lower bars share the middle row. With top 10 and bottom 50 the middle is 30, and the
  // middle bar covers rows 28 to 32.
  const int middle = (top + bottom) / 2;
  const std::uint8_t on = kSegments[digit];
  const auto bar = [&](int bit, int l, int r, int t, int b) {
    if (on & (1 << bit)) canvas.fill(l, r, t, b, 255, 255);
  };
  bar(0, left, right, top, top + kStroke - 1);
  bar(1, right - kStroke + 1, right, top, middle);
  bar(2, right - kStroke + 1, right, middle, bottom);
  bar(3, left, right, bottom - kStroke + 1, bottom);
  bar(4, left, left + kStroke - 1, middle, bottom);
  bar(5, left, left + kStroke - 1, top, middle);
  bar(6, left, right, middle - kStroke / 2, middle + kStroke / 2);
}

// The number right-aligned before its tick, and the tick touching the ramp.
void draw_number(Canvas& canvas, const LegendNumber& number) {
  const int tick_left = kRampLeft - kTickLength;
  const int middle = (number.top + number.bottom) / 2;
  // With the middle at row 30 the tick covers rows 28 to 31, ending one column before the ramp.
  canvas.fill(tick_left, kRampLeft - 1, middle - kTickThickness / 2,
              middle - kTickThickness / 2 + kTickThickness - 1, 255, 255);
  int right = tick_left - kTickGap;
  int value = number.value;
  // Digits come out last first, each 28 columns left of the one before: 120 draws 0, then 2, then
  // 1. Testing at the end lets 0 show as one digit. The value must not be negative.
  do {
    const int left = right - kDigitWidth + 1;
    draw_digit(canvas, value % 10, left, number.top, number.bottom);
    right = left - kDigitGap - 1;
    value /= 10;
  } while (value > 0);
}

}  // namespace

std::vector<std::uint8_t> legend_png(Legend legend) {
  Canvas canvas;
  if (legend == Legend::gradient) {
    const int rows = kRampBottom - kRampTop + 1;
    for (int r = 0; r < rows; ++r) {
      // Multiplying before dividing keeps the steps fine. The quotient stays below 256, so the
      // grey cannot wrap: with 512 rows, row 0 is 255, row 2 is 254 and row 511 is 0.
      const auto grey = static_cast<std::uint8_t>(255 - r * 256 / rows);
      canvas.fill(kRampLeft, kRampRight, kRampTop + r, kRampTop + r, grey, 255);
    }
  } else {
    // The panel goes first, since a later fill would wipe out the numbers.
    canvas.fill(kPanelLeft, kPanelRight, kPanelTop, kPanelBottom, kPanelGrey, kPanelAlpha);
    for (const LegendNumber& number : kLegendNumbers) draw_number(canvas, number);
  }
  return canvas.png();
}

}  // namespace vantrell::art
