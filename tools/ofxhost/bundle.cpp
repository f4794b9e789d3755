/*
 * Loads an OFX plug-in library and looks up the two functions that list its plug-ins. A Bundle
 * owns the dlopen handle, and the function pointers are usable only while that library stays
 * loaded. Moves swap members, so one object closes each handle.
 */
#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "tools/ofxhost/plugin.h"

namespace vantrell::ofxhost {

nonstd::expected<Bundle, std::string> Bundle::open(const std::string& path) {
  namespace fs = std::filesystem;
  std::string library = path;
  const fs::path folder(path);
  const std::string suffix = ".ofx.bundle";
  const std::string folder_name = folder.filename().string();
  // Only an existing directory with a name before the suffix is expanded: Foo.ofx.bundle gives
  // Foo.ofx.bundle/Contents/Linux-x86-64/Foo.ofx. Other paths reach dlopen unchanged.
  if (fs::is_directory(folder) && folder_name.size() > suffix.size() &&
      folder_name.ends_with(suffix)) {
    const std::string name = folder_name.substr(0, folder_name.size() - suffix.size());
    library = (folder / "Contents" / "Linux-x86-64" / (name + ".ofx")).string();
  }
  Bundle bundle;
  // RTLD_NOW makes unresolved functions fail here instead of at a later call into the plug-in.
  bundle.library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (bundle.library_ == nullptr) {
    const char* error = dlerror();
    return nonstd::make_unexpected("cannot load " + library + ": " + (error != nullptr ? error : ""));
  }
  bundle.library_path_ = library;
  bundle.count_ = reinterpret_cast<int (*)()>(dlsym(bundle.library_, "OfxGetNumberOfPlugins"));
  bundle.get_ = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(bundle.library_, "OfxGetPlugin"));
  if (bundle.count_ == nullptr || bundle.get_ == nullptr) {
    // Returning destroys the local bundle, which closes the library again.
    return nonstd::make_unexpected(library + " does not export OfxGetNumberOfPlugins and OfxGetPlugin");
  }
  return bundle;
}

Bundle::Bundle(Bundle&& other) noexcept { *this = std::move(other); }

// The library held here before passes to other, whose destructor closes it.
Bundle& Bundle::operator=(Bundle&& other) noexcept {
  std::swap(library_, other.library_);
  std::swap(library_path_, other.library_path_);
  std::swap(count_, other.count_);
  std::swap(get_, other.get_);
  return *this;
}

Bundle::~Bundle() {
  if (library_ != nullptr) dlclose(library_);
}

}  // namespace vantrell::ofxhost
