#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "gpu/memory_exception.h"
#include "resources/embedded_images.h"
#include "resources/gate_definition.h"
#include "resources/gates_cache.h"
#include "tests/support/png_fixture.h"
#include "tests/support/recording_fixture.h"

namespace vantrell::testing {

// The recording back end behind a switch that makes texture creation fail.
class FailingBackend final : public Backend {
 public:
  enum class Failure { None, Memory, Runtime };

  explicit FailingBackend(std::shared_ptr<recording::RecordingBackend> recorder)
      : inner(std::move(recorder)) {}

  std::shared_ptr<TextureHolder> make_texture(QueueHandle queue, const TextureDesc& desc,
                                              const void* initial, bool on_device) override {
    switch (failure.load()) {
      case Failure::Memory: throw texture::memory_exception("out of device memory");
      case Failure::Runtime: throw std::runtime_error("device lost");
      case Failure::None: break;
    }
    return inner->make_texture(queue, desc, initial, on_device);
  }
  std::shared_ptr<MemoryHolder> make_buffer(QueueHandle queue, const void* bytes, std::size_t length,
                                            std::uint32_t flags) override {
    return inner->make_buffer(queue, bytes, length, flags);
  }
  std::shared_ptr<MemoryHolder> wrap_buffer(QueueHandle queue, void* device,
                                            std::size_t length) override {
    return inner->wrap_buffer(queue, device, length);
  }
  void launch(QueueHandle queue, const std::string& name, const std::string& library, bool wait,
              const EncoderCallback& encode) override {
    inner->launch(queue, name, library, wait, encode);
  }
  LaunchSize max_texture_size(QueueHandle queue, int type) override {
    return inner->max_texture_size(queue, type);
  }
  void finish(QueueHandle queue) override { inner->finish(queue); }
  DeviceProvider& device_provider() override { return inner->device_provider(); }

  std::shared_ptr<recording::RecordingBackend> inner;
  std::atomic<Failure> failure{Failure::None};
};

// Tests of the caches on the recording back end (host textures, recorded launches).
class CacheTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    failing_ = std::make_shared<FailingBackend>(backend_);
    set_backend(failing_);
  }

  recording::RecordingBackend& recorder() { return *backend_; }
  std::size_t launches_of(const std::string& kernel_name) {
    std::size_t n = 0;
    for (const auto& launch : recorder().launches()) n += launch.kernel_name == kernel_name;
    return n;
  }

  QueueHandle other_queue_ = reinterpret_cast<QueueHandle>(0x40);
  std::shared_ptr<FailingBackend> failing_;
};

// An 8-bit RGBA PNG of the size whose pixel (x, y) is (x, y, seed, 255) (OpenCV keeps
// BGRA).
inline std::vector<std::uint8_t> coded_png(int width, int height, int seed = 0) {
  cv::Mat image(height, width, CV_8UC4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.at<cv::Vec4b>(y, x) = cv::Vec4b(seed, y, x, 255);
  }
  return encode(image);
}

// `count` such images, seeds 0 to count - 1.
inline ImageList coded_pngs(int width, int height, int count) {
  ImageList list;
  for (int i = 0; i < count; ++i) list.push_back(coded_png(width, height, i));
  return list;
}

// A small gate of 64 x 36 images with an opening of 48 x 28 in the middle: three images
// in its "film_gate_neat_normal" shape, one in "film_gate_empty", and 16 x 36 perforation
// strips, three negative and two positive ones. The lists must outlive the definition.
struct SmallGate {
  ImageList normal = coded_pngs(64, 36, 3);
  ImageList empty = coded_pngs(64, 36, 1);
  ImageList negative = coded_pngs(16, 36, 3);
  ImageList positive = coded_pngs(16, 36, 2);

  std::shared_ptr<OverscanBundleDefinition> make(const std::string& id = "small_gate") const {
    auto gate = std::make_shared<OverscanBundleDefinition>();
    gate->id = id;
    gate->frame_size = math::float2{64.0f, 36.0f};
    gate->corners = {math::float2{8, 4}, math::float2{8, 32}, math::float2{56, 32},
                     math::float2{56, 4}};
    for (const auto& [shape_id, list] :
         {std::pair{"film_gate_neat_normal", &normal}, std::pair{"film_gate_empty", &empty}}) {
      PatchImageSet shape;
      shape.patch.id = shape_id;
      shape.patch.reference_size = 64;  // defocus radii are given for the image width
      shape.images = list;
      gate->shapes.push_back(shape);
    }
    gate->perforations[0].images = &negative;
    gate->perforations[1].images = &positive;
    return gate;
  }
};

// What the overscan step asks of the cache for one frame of width x height.
struct GateFrame {
  std::shared_ptr<OverscanSplit> gate;
  std::shared_ptr<PerfSplit> left;
  std::shared_ptr<PerfSplit> right;
};

inline GateFrame render_frame(impl::gates_cache& cache,
                              const std::shared_ptr<OverscanBundleDefinition>& gate,
                              const states::Overscan& state, QueueHandle queue,
                              std::uint64_t width, std::uint64_t height) {
  cache.set_definition(gate);
  cache.set_state(state);
  GateFrame frame;
  frame.gate = cache.get_gate_frame(queue, make_texture_desc_2d(width, height), false);
  if (frame.gate && frame.gate->left && frame.gate->right) {
    frame.left = cache.get_perforation_frame(queue, frame.gate->left->get_desc(), true);
    frame.right = cache.get_perforation_frame(queue, frame.gate->right->get_desc(), true);
  }
  return frame;
}

}  // namespace vantrell::testing
