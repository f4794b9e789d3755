#include "processor/post.h"

namespace vantrell::processor {

Post::Post(QueueHandle command_queue, const State& state, Texture source, Texture unprocessed_image,
           Texture destination, bool wait_until_completed, std::string library_path)
    : Filter(command_queue, std::move(source), std::move(destination), wait_until_completed,
             std::move(library_path)),
      unprocessed_image_(std::move(unprocessed_image)) {
  set_name("Post Filter");
}

void Post::update(const State&) {}

}  // namespace vantrell::processor
