#pragma once

#include <string>

namespace vantrell::ofx {

// The bundle folder of a plug-in binary at <bundle>/Contents/<architecture>/<name>.ofx: the
// folder two above the binary's own, made absolute.
std::string bundle_of_library(const std::string& library_path);

// VANTRELL_BUNDLE_PATH when it is set, else the bundle of the library this code is loaded
// from. Whether the folder exists is not checked.
std::string get_default_bundle_path();

// The device-code file in the bundle: none, since the OpenCL program is embedded.
std::string get_default_device_library_path();

}  // namespace vantrell::ofx
