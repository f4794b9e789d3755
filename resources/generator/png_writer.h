#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrell::art {

enum class RowFilter {
  up,        // every row but the first uses "Up": cheapest for large flat canvases
  adaptive,  // per row the filter with the smallest sum of absolute values
};

struct PngOptions {
  RowFilter filter = RowFilter::adaptive;
  bool physical_size = false;  // pHYs, 2835 pixels per metre in both directions
  bool international_text = false;  // iTXt instead of tEXt
  std::string keyword;
  std::string text;
  int level = 6;
  int strategy = 0;  // a zlib strategy
};

// One complete 8-bit PNG file: IHDR, optional pHYs, one text chunk, one IDAT, IEND.
// `pixels` holds `height` rows of width x channels bytes; channels 3 (RGB) or 4 (RGBA).
std::vector<std::uint8_t> write_png(const std::uint8_t* pixels, int width, int height,
                                    int channels, const PngOptions& options);

}  // namespace vantrell::art
