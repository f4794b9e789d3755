#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <algorithm>
#include <cstring>

// Peers that run on every core, through OpenCV's thread pool (threads kept across calls).
namespace vantrell::bench {

// `body(begin, end)` over [0, count) in about as many strips as OpenCV has threads.
template <class Body>
void parallel_strips(std::size_t count, const Body& body) {
  const int strips = std::max(1, cv::getNumThreads());
  cv::parallel_for_(cv::Range(0, strips), [&](const cv::Range& r) {
    const std::size_t begin = count * std::size_t(r.start) / std::size_t(strips);
    const std::size_t end = count * std::size_t(r.end) / std::size_t(strips);
    if (begin < end) body(begin, end);
  }, strips);
}

inline void all_core_memcpy(void* destination, const void* source, std::size_t bytes) {
  parallel_strips(bytes / 64, [&](std::size_t begin, std::size_t end) {
    const std::size_t last = end == bytes / 64 ? bytes : end * 64;
    std::memcpy(static_cast<char*>(destination) + begin * 64,
                static_cast<const char*>(source) + begin * 64, last - begin * 64);
  });
}

}  // namespace vantrell::bench
