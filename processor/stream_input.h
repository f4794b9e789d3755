#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/stream_space.h"

namespace vantrell::processor {

// A list of input colour spaces with a default space; made only as a subclass, which fills
// it in its constructor. Ids are unique within the list.
class StreamInput {
 public:
  virtual ~StreamInput() = default;

  // The entry at `index`; the default space for -1 (all ones) or any index past the end.
  virtual const StreamSpace& get_space(std::size_t index) const;
  // The first index whose id (or name) equals the argument exactly, else -1.
  virtual std::int64_t index_of_space_id(const std::string& id) const;
  virtual std::int64_t index_of_space_name(const std::string& name) const;

  std::size_t get_spaces_count() const { return spaces_.size(); }
  const StreamSpace& get_default_space() const { return default_space_; }
  void set_default_space(const StreamSpace& space) { default_space_ = space; }
  // Appends a copy; false, with nothing added, when the id is already listed.
  bool add_space(const StreamSpace& space);

 protected:
  StreamInput() = default;

 private:
  StreamSpace default_space_;
  std::vector<StreamSpace> spaces_;
};

namespace video {

// The spaces the video input offers, chosen once, at construction, from the host colour
// mode, the extra-input-spaces switch and the camera-input switch (state/host_settings.h).
class StreamInputPlugin : public StreamInput {
 public:
  StreamInputPlugin();
};

}  // namespace video
}  // namespace vantrell::processor
