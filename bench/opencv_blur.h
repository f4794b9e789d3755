#pragma once

#include <opencv2/imgproc.hpp>

#include "bench/all_cores.h"

// The all-core OpenCV peer of a separable blur: the row pass, then the column pass (which
// reads the rows around its strip), each in row strips on every core, the edge repeated.
namespace vantrell::bench {

// The separable filter of `weights` (one row) over `image` into `out`, through `rows_done`
// (both of the image's size and type).
inline void opencv_blur(const cv::Mat& image, cv::Mat& rows_done, cv::Mat& out, const cv::Mat& weights) {
  const cv::Mat one = cv::Mat::ones(1, 1, CV_32F);
  const auto pass = [&](const cv::Mat& in, cv::Mat& result, const cv::Mat& kx, const cv::Mat& ky) {
    parallel_strips(std::size_t(in.rows), [&](std::size_t begin, std::size_t end) {
      cv::Mat strip = result.rowRange(int(begin), int(end));
      cv::sepFilter2D(in.rowRange(int(begin), int(end)), strip, CV_32F, kx, ky, cv::Point(-1, -1), 0,
                      cv::BORDER_REPLICATE);
    });
  };
  pass(image, rows_done, weights, one);
  pass(rows_done, out, one, weights);
}

}  // namespace vantrell::bench
