// The bundle folder from the plug-in binary's path or VANTRELL_BUNDLE_PATH.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ofx/bundle_paths.h"

namespace vantrell::ofx {
namespace {

TEST(BundlePathsTest, TheBundleIsTwoFoldersAboveTheBinarysFolder) {
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    std::string library, bundle;
  } cases[] = {
      {"/usr/OFX/Plugins/V.ofx.bundle/Contents/Linux-x86-64/V.ofx", "/usr/OFX/Plugins/V.ofx.bundle"},
      {"/opt/a b/./V.ofx.bundle/Contents/x/../Linux-x86-64/V.ofx", "/opt/a b/V.ofx.bundle"},
      {"V.ofx.bundle/Contents/Linux-x86-64/V.ofx", cwd + "/V.ofx.bundle"},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle_of_library(c.library), c.bundle) << c.library;
}

// The loaded binary's path may run through links (a checkout reached through one), the
// kernel's name of it never does: the two name the same folder.
TEST(BundlePathsTest, TheVariableOverridesTheLoadedBinarysBundle) {
  ::unsetenv("VANTRELL_BUNDLE_PATH");
  EXPECT_EQ(std::filesystem::weakly_canonical(get_default_bundle_path()),
            std::filesystem::weakly_canonical(bundle_of_library(std::filesystem::read_symlink("/proc/self/exe"))));
  ::setenv("VANTRELL_BUNDLE_PATH", "/elsewhere/V.ofx.bundle", 1);
  EXPECT_EQ(get_default_bundle_path(), "/elsewhere/V.ofx.bundle");
  ::unsetenv("VANTRELL_BUNDLE_PATH");
  EXPECT_EQ(get_default_device_library_path(), "");
}

}  // namespace
}  // namespace vantrell::ofx
