#pragma once

#include <memory>
#include <string>

#include "kernels/clipping_colors.h"
#include "kernels/false_colors.h"
#include "kernels/gate_weave.h"
#include "kernels/output_blend.h"
#include "kernels/stream_transform.h"
#include "processor/filter.h"
#include "state/state.h"

namespace vantrell::processor {

// The output chain of one frame, run in place after the film-look chain.
class Post : public Filter {
 public:
  Post(QueueHandle command_queue, const State& state, Texture source, Texture unprocessed_image,
       Texture destination, bool wait_until_completed, std::string library_path);

  // Pushes the frame's state into the built steps and switches them on or off.
  void update(const State& state);
  // The frame as it came from the host, for the output blend (when it is built).
  void set_unprocessed_image(Texture image);
  const Texture& get_unprocessed_image() const { return unprocessed_image_; }

 private:
  std::shared_ptr<StreamTransform> view_transform_;
  std::shared_ptr<StreamTransform> view_transform_back_;
  std::shared_ptr<FalseColorsKernel> false_colors_;
  std::shared_ptr<ClippingColorsKernel> clipping_colors_;
  std::shared_ptr<OutputBlendKernel> output_blend_;
  std::shared_ptr<GateWeaveKernel> gate_weave_;
  Texture unprocessed_image_;
};

}  // namespace vantrell::processor
