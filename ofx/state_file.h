#pragma once

#include <memory>
#include <string>

#include "common/error.h"
#include "common/expected.h"
#include "src/container/user.h"
#include "state/state.h"

namespace vantrell::ofx {

// A new private file holding one whole effect-state document, removed by remove() or, at the
// latest, when the last owner lets it go.
class StateFile {
  struct Private {};

 public:
  // Makes the folder with its missing parents, then the file
  // <folder>/<container id>_<seconds since 1970>_XXXXXX.zqpreset (the X a unique part) with
  // mode 0600, never through a link, and writes the document of the state, its profiles
  // resolved through the container (not empty). 400 with the failure's text when any step fails; no
  // file is left then.
  static nonstd::expected<std::shared_ptr<StateFile>, Error> write(
      const std::string& folder, const State& state, const std::shared_ptr<platform::User>& container);

  StateFile(Private, std::string path) : path_(std::move(path)) {}
  ~StateFile() { remove(); }
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  const std::string& path() const noexcept { return path_; }
  // Removes the file the first time; a failed removal is ignored.
  void remove() noexcept;

 private:
  std::string path_;
  bool removed_ = false;
};

}  // namespace vantrell::ofx
