/*
 * Feeds argument lists to the command-line parser and compares the mask, window size, title,
 * container and root path with fixed values. A small helper turns each list into an argc/argv
 * pair. A refused command line comes back as an empty optional, so the tests check that before
 * they read a field.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrell::app {
namespace {

// Takes the list by value because argv points into these strings. They are gone on return, so the
// options must own any text read from them later.
std::optional<LaunchOptions> parse(std::vector<std::string> args) {
  args.insert(args.begin(), "Kavrinor");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  // argv ends in a null pointer that argc leaves out, as for main: one argument gives argc 2 and
  // three pointers.
  argv.push_back(nullptr);
  return parse_launch_options(static_cast<int>(args.size()), argv.data());
}

TEST(LaunchOptionsTest, KindsAndWindowSize) {
  struct Case {
    std::vector<std::string> args;
    int mask;
    WindowSize size;
  };
  // The mask starts at 7; the camera switch clears 4 and the print media switch clears 2, so both
  // together leave 1. Any mask below 7 here goes with the lower window of 400.
  for (const Case& c : {Case{{"--disable-camera"}, 3, {720, 400}}, Case{{"--disable-print-media"}, 5, {720, 400}},
                        Case{{"-p", "-m"}, 1, {720, 400}}, Case{{}, 7, {720, 480}},
                        Case{{"--published-mode", "--scale-mode-off"}, 7, {720, 480}},
                        Case{{"--disable-c"}, 3, {720, 400}}}) {
    const auto options = parse(c.args);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->mask, c.mask);
    EXPECT_EQ(window_size(*options), c.size);
  }
}

TEST(LaunchOptionsTest, Texts) {
  // An empty title counts as none given, so the default name is used.
  EXPECT_EQ(title_text(*parse({"--title", ""}), false), "Vantrell Profiles: Vantrell Plugin");
  EXPECT_EQ(title_text(*parse({"-l", "X"}), false), "Vantrell Profiles: X");
  // With both given, -t wins over -l.
  EXPECT_EQ(title_text(*parse({"-l", "X", "-t", "T"}), true), "Vantrell Profiles: T (profiles test mode)");
  const auto options = parse({"-c", "my.container", "--root-path", "/r"});
  EXPECT_EQ(options->container, "my.container");
  EXPECT_EQ(options->root_path, "/r");
  EXPECT_EQ(parse({})->container, VANTRELL_KAVRINOR_DEFAULT_CONTAINER);
}

TEST(LaunchOptionsTest, UnknownOptionsAnywhereEndTheProgram) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-f"}, {"-o"}, {"-c", "x", "--bogus"}, {"--title"}, {"-p", "-z", "-m"}}) {
    EXPECT_FALSE(parse(args)) << args.back();
  }
}

}  // namespace
}  // namespace vantrell::app
