#include "ofx/companion_launch.h"

#include <exception>
#include <string_view>

#include "common/env.h"
#include "ofx/api/ofx_message.h"
#include "ofx/bundle_paths.h"
#include "ofx/launcher.h"
#include "ofx/state_file.h"
#include "profiles/camera_profile_cache.h"
#include "profiles/film_profile_cache.h"

namespace vantrell::ofx {
namespace {

constexpr std::int32_t kPrintMediaBit = 0x40;

// One program's launch: its label and path, and how its failures reach the host.
class Program {
 public:
  Program(std::string_view name, const CompanionSetup& setup)
      : label_(std::string(name) + ": "),
        path_(setup.bundle_folder + "/Contents/apps/" + std::string(name)),
        sink_(setup.sink) {}

  const std::string& path() const noexcept { return path_; }

  // The label, the error's text, then the installation path, each followed by a blank and
  // two line feeds.
  void report(const std::string& error_text) const {
    send(error_text + " \n\nVantrell installation path: " + path_ + " \n\n");
  }
  void report(const Error& error) const { report(error.message()); }

  // Runs the body; whatever it throws is reported as the label and the exception's text.
  template <class Body>
  void guarded(Body body) const noexcept {
    try {
      body();
    } catch (const std::exception& e) {
      send(e.what());
    } catch (...) {
      send("unknown error");
    }
  }

  // Sets the path, or reports why not.
  bool set_path(platform::Launcher& launcher) const {
    auto error = launcher.set_path(path_);
    if (error) report(error);
    return !error;
  }

  // Launches with QT_SCALE_FACTOR=1 in the child's environment only (setting it here would
  // race with the host's render threads reading the environment) and reports a failure.
  void launch(platform::Launcher& launcher) const {
    launcher.set_environment({{"QT_SCALE_FACTOR", "1"}});
    if (auto error = launcher.launch(true)) report(error);
  }

 private:
  // Sends the label and the detail as one error message; a failure to send is dropped.
  void send(std::string_view detail) const noexcept {
    try {
      const std::string text = label_ + std::string(detail);
      if (sink_) sink_(kOfxMessageError, text, text);
    } catch (...) {
    }
  }

  std::string label_;
  std::string path_;
  const MessageSink& sink_;
};

}  // namespace

void CompanionLaunch::open_kavrinor() const {
  const Program program("Kavrinor", setup_);
  program.guarded([&] {
    platform::Launcher launcher;
    if (!program.set_path(launcher) || !setup_.container) return;
    std::vector<std::string> arguments{"--container", setup_.container->get_container_id(), "--title",
                                       setup_.title, "--scale-mode-off"};
    if (get_env("VANTRELL_TEST_MODE_PROFILES")) arguments.emplace_back("--published-mode");
    if (!(setup_.tool_mask & kPrintMediaBit)) arguments.emplace_back("--disable-print-media");
    launcher.set_arguments(arguments);
    launcher.set_finish_callback([](std::int32_t, std::int32_t) {
      impl::camera_profile_cache::instance().clear();
      impl::film_profile_cache::instance().clear();
    });
    program.launch(launcher);
  });
}

void CompanionLaunch::open_pernacle(const State& state) const {
  const Program program("Pernacle", setup_);
  program.guarded([&] {
    platform::Launcher launcher;
    if (!program.set_path(launcher)) return;
    if (!setup_.container) return program.report("user container error");
    auto file = StateFile::write(setup_.temp_folder, state, setup_.container);
    if (!file) return program.report(file.error());
    launcher.set_arguments({"-c", setup_.container->get_container_id(), "--title", "Vantrell Pernacle",
                            "--gpu-lib-path", get_default_device_library_path(), "--installation-path",
                            setup_.bundle_folder, "--profile-state-file", (*file)->path(),
                            "--scale-mode-off"});
    launcher.set_finish_callback([file = *file](std::int32_t, std::int32_t) { file->remove(); });
    program.launch(launcher);
  });
}

}  // namespace vantrell::ofx
