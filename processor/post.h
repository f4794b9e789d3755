#pragma once

#include <string>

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
  // The frame as it came from the host, for the output blend.
  void set_unprocessed_image(Texture image) { unprocessed_image_ = std::move(image); }
  const Texture& get_unprocessed_image() const { return unprocessed_image_; }

 private:
  Texture unprocessed_image_;
};

}  // namespace vantrell::processor
