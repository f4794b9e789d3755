#pragma once

#include <memory>
#include <string>

#include "common/expected.h"
#include "tools/ofxhost/host_image.h"

namespace vantrell::ofxhost {

// The host's OpenCL context and command queue on the first device of the first platform,
// and the transfer of host images to and from device buffers (cl_mem, passed as void*).
class OpenClQueue {
 public:
  static nonstd::expected<std::unique_ptr<OpenClQueue>, std::string> create();
  ~OpenClQueue();
  OpenClQueue(const OpenClQueue&) = delete;
  OpenClQueue& operator=(const OpenClQueue&) = delete;

  void* queue() const { return queue_; }
  void* context() const { return context_; }
  // A device buffer holding the image's pixels; null on failure. `kept` (a buffer of an
  // earlier upload, or null) passes to the call: it is written again when it has the image's
  // size, and released otherwise or on failure.
  void* upload(const HostImage& image, void* kept = nullptr);
  // Copies the buffer back into the image's pixels after the queue finished.
  bool download(void* buffer, HostImage& image);
  void release(void* buffer);

 private:
  OpenClQueue() = default;
  void* context_ = nullptr;
  void* queue_ = nullptr;
};

}  // namespace vantrell::ofxhost
