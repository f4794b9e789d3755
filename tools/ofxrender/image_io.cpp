/*
 * Converts between image files and the host's float RGBA images. Reading decodes the whole file,
 * then scales, reorders and flips it row by row; writing is split into file_pixels, which does the
 * reverse conversion in memory, and write_file, which encodes the result. Both conversions run
 * through convert_rows, which spreads the rows over threads.
 */
#include "tools/ofxrender/image_io.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <thread>
#include <vector>

#include "common/regular_file.h"
#include "ofx/api/ofx_image_effect.h"

namespace vantrell::ofxrender {

using ofxhost::HostImage;

namespace {

// Host image row `row` (OFX rows run bottom to top) as a one-row float RGBA matrix.
cv::Mat host_row(const HostImage& image, int row) {
  // The matrix is only a header over the image's memory, so writing to it writes the image, and
  // the image must outlive it.
  auto* pixels = const_cast<unsigned char*>(image.pixels.data()) + row * image.row_bytes();
  return cv::Mat(1, image.width(), CV_32FC4, pixels);
}

// Runs `convert(file_row, host_row)` for every row of an image of `height` rows, in one band
// of rows per core; file rows run top to bottom, host rows bottom to top.
template <typename Convert>
void convert_rows(int height, const Convert& convert) {
  // hardware_concurrency may return 0, hence the lower limit of 1; the upper limit avoids more
  // bands than rows.
  const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(height, 1));
  auto band = [&](int index) {
    // Neighbouring bands share their boundary expression, so each row falls in exactly one band:
    // 10 rows in 4 bands give 0-1, 2-4, 5-6 and 7-9. Bands run at the same time, so convert may
    // write only to its own row.
    for (int y = height * index / bands; y < height * (index + 1) / bands; ++y) convert(y, height - 1 - y);
  };
  std::vector<std::thread> threads;
  for (int index = 1; index < bands; ++index) threads.emplace_back(band, index);
  band(0);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

nonstd::expected<HostImage, std::string> read_image(const std::string& path) {
  const auto bytes = read_regular_file(path);
  if (!bytes) return nonstd::make_unexpected("cannot read image " + bytes.error().message());
  cv::Mat file;
  try {
    file = cv::imdecode(cv::Mat(1, static_cast<int>(bytes->size()), CV_8U, const_cast<char*>(bytes->data())),
                        cv::IMREAD_UNCHANGED);
  } catch (const cv::Exception&) {
  }
  if (file.empty()) return nonstd::make_unexpected("cannot read image " + path);
  double scale = 1.0;
  if (file.depth() == CV_8U) scale = 1.0 / 255.0;
  if (file.depth() == CV_16U) scale = 1.0 / 65535.0;
  int to_rgba = 0;
  switch (file.channels()) {
    case 1: to_rgba = cv::COLOR_GRAY2RGBA; break;
    case 3: to_rgba = cv::COLOR_BGR2RGBA; break;
    case 4: to_rgba = cv::COLOR_BGRA2RGBA; break;
    default: return nonstd::make_unexpected("unsupported channel count in " + path);
  }
  HostImage image = HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, file.cols, file.rows});
  convert_rows(file.rows, [&](int file_row, int image_row) {
    cv::Mat values;
    // Scaling to float comes before the colour conversion, so the alpha that cvtColor adds to grey
    // and BGR files is 1.0.
    file.row(file_row).convertTo(values, CV_32F, scale);
    cv::Mat target = host_row(image, image_row);
    // The target already has the right size and type, so cvtColor fills it in place instead of
    // allocating a new buffer.
    cv::cvtColor(values, target, to_rgba);
  });
  return image;
}

nonstd::expected<cv::Mat, std::string> file_pixels(const std::string& path, const HostImage& image) {
  if (image.depth != kOfxBitDepthFloat || image.components != kOfxImageComponentRGBA) {
    return nonstd::make_unexpected(std::string("only float RGBA output can be written"));
  }
  const bool png = path.ends_with(".png");
  cv::Mat file(image.height(), image.width(), png ? CV_16UC4 : CV_32FC4);
  convert_rows(file.rows, [&](int file_row, int image_row) {
    cv::Mat target = file.row(file_row);
    if (png) {
      cv::Mat bgra;
      cv::cvtColor(host_row(image, image_row), bgra, cv::COLOR_RGBA2BGRA);
      // convertTo rounds and saturates: 1.0 becomes 65535, 1.5 also 65535, and negative values 0.
      bgra.convertTo(target, CV_16U, 65535.0);
    } else {
      cv::cvtColor(host_row(image, image_row), target, cv::COLOR_RGBA2BGRA);
    }
  });
  return file;
}

nonstd::expected<void, std::string> write_file(const std::string& path, const cv::Mat& pixels) {
  try {
    // imwrite picks the encoder from the path's extension and can fail by returning false or by
    // throwing; both end as an error.
    if (cv::imwrite(path, pixels)) return {};
  } catch (const cv::Exception& error) {
    return nonstd::make_unexpected("cannot write " + path + ": " + error.what());
  }
  return nonstd::make_unexpected("cannot write " + path);
}

}  // namespace vantrell::ofxrender
