/*
 * Turns the command line into a LaunchOptions value and derives the window's title and size from
 * it. Parsing starts from the struct's defaults and overwrites what argv names, so the other
 * functions work on a complete value even when no option was given.
 */
#include "app/launch_options.h"

#include <getopt.h>

#include <cstdlib>

namespace vantrell::app {
namespace {

// Values above any character code, so that these long-only options cannot collide with a short
// letter in the switch.
constexpr int kPublishedMode = 256;
constexpr int kScaleModeOff = 257;

constexpr option kLongOptions[] = {
    {"container", required_argument, nullptr, 'c'},
    {"root-path", required_argument, nullptr, 'd'},
    {"disable-camera", no_argument, nullptr, 'p'},
    {"disable-print-media", no_argument, nullptr, 'm'},
    {"licensename", required_argument, nullptr, 'l'},
    {"title", required_argument, nullptr, 't'},
    {"published-mode", no_argument, nullptr, kPublishedMode},
    {"scale-mode-off", no_argument, nullptr, kScaleModeOff},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

std::optional<LaunchOptions> parse_launch_options(int argc, char** argv) {
  LaunchOptions options;
  optind = 0;  // a fresh scan, also when called again
  for (int c; (c = getopt_long(argc, argv, "c:d:pml:t:", kLongOptions, nullptr)) != -1;) {
    switch (c) {
      case 'c': options.container = optarg; break;
      case 'd': options.root_path = optarg; break;
      case 'p':
        // The mask and the flag change together: the mask carries the kinds to handle, 7 becoming
        // 3 here, while window_size reads the flag.
        options.mask &= ~kCamerasBit;
        options.camera_disabled = true;
        break;
      case 'm':
        options.mask &= ~kPrintMediaBit;
        options.print_media_disabled = true;
        break;
      case 'l': options.license_name = optarg; break;
      case 't': options.title = optarg; break;
      case kPublishedMode:
      // Accepted without effect; without these cases they would reach the default and end the
      // parse.
      case kScaleModeOff: break;
      default: return std::nullopt;
    }
  }
  return options;
}

std::string title_text(const LaunchOptions& options, bool test_mode) {
  std::string text = "Vantrell Profiles: " + (options.title.empty() ? options.license_name : options.title);
  if (test_mode) text += " (profiles test mode)";
  return text;
}

bool profiles_test_mode() { return std::getenv("VANTRELL_TEST_MODE_PROFILES") != nullptr; }

WindowSize window_size(const LaunchOptions& options) {
  // One disabled kind or both give the same height.
  if (options.camera_disabled || options.print_media_disabled) return {720, 400};
  return {720, 480};
}

}  // namespace vantrell::app
