#pragma once

#include <string>

#include "gpu/viewport.h"
#include "processor/filter.h"
#include "state/state.h"

namespace vantrell::processor {

// The film-look chain of one frame, run in place by the Film filter.
class Base : public Filter {
 public:
  Base(QueueHandle command_queue, const State& state, Texture source, Texture destination,
       bool wait_until_completed, std::string library_path);

  // Pushes the frame's state into the built steps and switches them on or off.
  void update(const State& state);
  void set_viewport(ViewportPtr viewport) { viewport_ = std::move(viewport); }
  const ViewportPtr& get_viewport() const { return viewport_; }

 private:
  ViewportPtr viewport_;
};

}  // namespace vantrell::processor
