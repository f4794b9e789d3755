#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/container/user.h"
#include "state/state.h"

namespace vantrell::ofx {

// Sends one message to the host: its type ("OfxMessageError"), identifier and text.
using MessageSink =
    std::function<void(const std::string& type, const std::string& id, const std::string& text)>;

// What the companion programs are started with.
struct CompanionSetup {
  // The plug-in bundle; the programs are <bundle>/Contents/apps/Kavrinor and .../Pernacle.
  std::string bundle_folder;
  // The folder of the effect-state file handed to Pernacle, made when missing.
  std::string temp_folder;
  // The user's profile container; may be empty.
  std::shared_ptr<platform::User> container;
  std::int32_t tool_mask = 0;
  // The effect instance's title, which Kavrinor shows.
  std::string title;
  MessageSink sink;
};

// Starts the companion programs from the bundle and waits for each until it has ended.
// Failures go to the sink as error messages whose identifier and text are the same, and
// nothing is thrown. The programs' environment has QT_SCALE_FACTOR=1; this process's is left
// as it is.
class CompanionLaunch {
 public:
  explicit CompanionLaunch(CompanionSetup setup) : setup_(std::move(setup)) {}

  // Kavrinor on the container; once it has ended or failed to start, the camera and film
  // profile caches are cleared. Nothing happens without a container.
  void open_kavrinor() const;

  // Pernacle on a new private file holding the state's document, removed once the program
  // has ended. When the file cannot be made or written, Pernacle is not started.
  void open_pernacle(const State& state) const;

 private:
  CompanionSetup setup_;
};

}  // namespace vantrell::ofx
