#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gpu/device_cache.h"
#include "gpu/image_rect.h"
#include "gpu/image_transfer.h"
#include "gpu/texture_holder.h"
#include "ofx/support/ofx_support.h"
#include "state/state.h"

namespace vantrell::ofx {

// What a frame calls out to, replaceable by tests. Each member left empty keeps its
// default: the Film filter, the two transfers, the calendar clock in seconds and the
// back end's devices. The download writes the window of the texture into the same pixels of the
// image and leaves the rest of the image alone.
struct ProcessorSeams {
  std::function<void(QueueHandle, const State&, const Texture& source, const Texture& destination)> run_chain;
  std::function<Texture(QueueHandle, const image_rect&, bool on_device, bool half)> upload;
  std::function<void(QueueHandle, const image_rect&, const Texture&, const PixelWindow&, bool on_device, bool half)>
      download;
  std::function<std::int64_t()> clock;
  // The provider the device cache is made from.
  DeviceProvider* devices = nullptr;
};

// The Film filter, the transfers of gpu/image_transfer.h and std::time.
ProcessorSeams default_processor_seams();

// Installs the OpenCL back end as the process's, once; every frame does so first.
void install_opencl_backend();

// Installs seams for the frames that follow and drops the device cache and its list, so
// the next frame without a host queue makes them anew. Only while no frame runs.
void set_processor_seams(ProcessorSeams seams);
// The device cache when some frame made it.
gpu_device_cache* made_device_cache();
// Back to "no warning sent yet".
void reset_memory_warning();

// One frame from the host's source image through the GPU into its output image. A frame
// whose host enabled OpenCL render runs on the host's queue over device buffers; any other
// runs on a pooled queue over host memory and finishes that queue before process returns.
// The chain runs on the whole source; only the render window of the output is written, so a
// host may render windows of one frame on several threads over the same images.
// The frame's work on its queue lies between the back end's begin_render and end_render, so
// device memory the frame kept for reuse may go back when it ends.
class Processor : public OFX::ImageProcessor {
 public:
  Processor(OFX::ImageEffect& effect, const State& state);
  ~Processor() override;

  // Fetches the images and picks the queue. A failure is kept and sent by process.
  void setup(OFX::Clip* source_clip, OFX::Clip* output_clip, const OFX::RenderArguments& args);

  void preProcess() override;
  void processImagesOpenCL() override;
  void postProcess() override;
  void process() override;

 private:
  void pick_queue();
  void release_queue();
  // Sends the warning when 6 s or more passed since the last one; true when sent.
  bool warn_memory(const std::string& text);
  bool on_device() const { return !queue_from_cache_; }

  OFX::ImageEffect& effect_;
  State state_;
  OFX::Clip* source_clip_ = nullptr;
  image_rect source_image_;
  image_rect output_image_;
  Texture source_texture_;
  Texture result_texture_;
  QueueHandle command_queue_ = nullptr;
  bool queue_from_cache_ = false;
  // Between the back end's begin_render and end_render of the queue.
  bool render_begun_ = false;
  bool processed_ = false;
  std::string setup_error_;
};

}  // namespace vantrell::ofx
