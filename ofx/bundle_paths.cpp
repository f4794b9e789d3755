/*
 * Finds the plug-in's bundle folder from an environment override or, failing that, from the path
 * the loader reports for this code.
 */
#include "ofx/bundle_paths.h"

#include <dlfcn.h>

#include <filesystem>

#include "common/env.h"

namespace vantrell::ofx {

std::string bundle_of_library(const std::string& library_path) {
  const auto path = std::filesystem::absolute(library_path).lexically_normal();
  // /p/X.bundle/Contents/Arch/X.ofx gives /p/X.bundle: one step drops the file, two drop the
  // folders.
  return path.parent_path().parent_path().parent_path().string();
}

std::string get_default_bundle_path() {
  if (auto path = get_env_nonempty("VANTRELL_BUNDLE_PATH")) return *path;
  Dl_info info{};
  // Using this function's own address yields the plug-in binary rather than the host executable; a
  // failed lookup returns an empty path.
  if (::dladdr(reinterpret_cast<void*>(&get_default_bundle_path), &info) == 0 || !info.dli_fname) {
    return {};
  }
  return bundle_of_library(info.dli_fname);
}

std::string get_default_device_library_path() { return {}; }

}  // namespace vantrell::ofx
