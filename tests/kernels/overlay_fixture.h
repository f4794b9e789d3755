#pragma once

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernels/overlay_image_cache.h"

namespace vantrell::testing {

// A PNG of w x h pixels of one RGBA colour.
inline std::vector<std::uint8_t> flat_png(int w, int h, cv::Vec4b rgba) {
  std::vector<std::uint8_t> png;
  cv::imencode(".png", cv::Mat(h, w, CV_8UC4, cv::Scalar(rgba[2], rgba[1], rgba[0], rgba[3])), png);
  return png;
}

inline const std::vector<std::uint8_t> kCorruptPng{0x89, 'P', 'N', 'G', 1, 2, 3};

// An overlay image cache over images of its own (index, bytes), counting the decodes.
class ByteCache final : public overlay::image_cache {
 public:
  explicit ByteCache(std::vector<std::pair<int, std::vector<std::uint8_t>>> images)
      : image_cache(7,
                    [this](TextureInput& input, const std::vector<std::uint8_t>& bytes) {
                      ++decodes;
                      return input.load(bytes);
                    }),
        images_(std::move(images)) {
    for (const auto& [index, bytes] : images_) {
      table_.push_back({index, "image", bytes.data(), bytes.size()});
    }
  }
  const overlay::image_table& get_table() const override { return table_; }

  std::atomic<int> decodes{0};

 private:
  std::vector<std::pair<int, std::vector<std::uint8_t>>> images_;
  overlay::image_table table_;
};

}  // namespace vantrell::testing
