/*
 * Joins the Base and Post chains into one filter, Base first, and forwards each frame's State to
 * both.
 */
#include "processor/film.h"

namespace vantrell::processor {

Film::Film(QueueHandle command_queue, const State& state, Texture source, Texture destination,
           ViewportPtr viewport, bool wait_until_completed, std::string library_path)
    : Filter(command_queue, source, destination, wait_until_completed, library_path) {
  base_ = std::make_shared<Base>(command_queue, state, source, destination, wait_until_completed,
                                 library_path);
  post_ = std::make_shared<Post>(command_queue, state, source, source, destination,
                                 wait_until_completed, library_path);
  set_name("Film Filter");
  add(base_, true, true);
  add(post_, true, true);
  // Base needs the viewport before the first update, which hands it to the kernels.
  base_->set_viewport(std::move(viewport));
  update(state);
}

Film::~Film() {
  post_.reset();
  base_.reset();
}

void Film::update(const State& state) {
  base_->update(state);
  post_->update(state);
}

// Post keeps its own handle to the unprocessed image; without this call its output blend would go
// on using the old source.
void Film::set_source(Texture source) {
  Filter::set_source(source);
  post_->set_unprocessed_image(std::move(source));
}

}  // namespace vantrell::processor
