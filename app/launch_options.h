#pragma once

#include <optional>
#include <string>

namespace vantrell::app {

// Profile kinds of a run: bit 1 films, bit 2 print media, bit 4 cameras.
inline constexpr int kFilmsBit = 1;
inline constexpr int kPrintMediaBit = 2;
inline constexpr int kCamerasBit = 4;

// The command line of Kavrinor.
struct LaunchOptions {
  std::string container = VANTRELL_KAVRINOR_DEFAULT_CONTAINER;
  std::string root_path;
  std::string license_name = "Vantrell Plugin";
  std::string title;
  int mask = kFilmsBit | kPrintMediaBit | kCamerasBit;
  bool camera_disabled = false;
  bool print_media_disabled = false;
};

// The options of argv (GNU long options, abbreviations allowed); empty for an option that is
// not known, a short letter that is not known or a missing argument, which end the program
// with status 0. Arguments after the options are left alone.
std::optional<LaunchOptions> parse_launch_options(int argc, char** argv);

// "Vantrell Profiles: " and the title (the display name when the title is empty), with
// " (profiles test mode)" when test mode is on.
std::string title_text(const LaunchOptions& options, bool test_mode);

// Whether VANTRELL_TEST_MODE_PROFILES is set, to any value.
bool profiles_test_mode();

struct WindowSize {
  int width;
  int height;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// 720 x 400 when cameras or print media are disabled, else 720 x 480.
WindowSize window_size(const LaunchOptions& options);

}  // namespace vantrell::app
