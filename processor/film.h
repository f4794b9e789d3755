#pragma once

#include <memory>
#include <string>

#include "gpu/viewport.h"
#include "processor/base.h"
#include "processor/filter.h"
#include "processor/post.h"
#include "state/state.h"

namespace vantrell::processor {

// The top filter of one frame: the Base chain in place into a work texture, then the Post
// chain in place into the destination (through a second work texture and a copy when the
// source and destination descriptions differ).
class Film : public Filter {
 public:
  Film(QueueHandle command_queue, const State& state, Texture source, Texture destination,
       ViewportPtr viewport, bool wait_until_completed, std::string library_path);
  ~Film() override;

  void update(const State& state);
  // Also hands the source to Post as the unprocessed image.
  void set_source(Texture source) override;

  const std::shared_ptr<Base>& get_base() const { return base_; }
  const std::shared_ptr<Post>& get_post() const { return post_; }

 private:
  std::shared_ptr<Base> base_;
  std::shared_ptr<Post> post_;
};

}  // namespace vantrell::processor
