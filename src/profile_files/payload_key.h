#pragma once

#include <string>

#include "common/error.h"
#include "common/expected.h"
#include "src/profile_files/profile_document.h"

namespace vantrell {

// The environment variable that supplies the profile payload key (64 hexadecimal digits).
inline constexpr const char* kProfileKeyVariable = "VANTRELL_PROFILE_KEY";

// The 32-byte profile payload key: from VANTRELL_PROFILE_KEY when it is set and not empty,
// else from key_file, which holds 64 hexadecimal digits (white space around them allowed),
// is no symbolic link, is owned by root or the effective user and is writable by no one
// else. Errors are 400 with a text that names the source, never the key. Callers that hand
// on an empty key on failure make every profile read fail with the reader's own error.
nonstd::expected<Bytes, Error> load_profile_key(const std::string& key_file);

// "<bundle>/Contents/Resources/profile.key": the key file of the plug-in bundle.
std::string profile_key_file_in_bundle(const std::string& bundle_folder);

// "<folder of the program>/../Resources/profile.key": the key file as the desktop program,
// which lives in the bundle's "Contents/apps", reaches it.
std::string profile_key_file_beside_program(const std::string& program_path);

}  // namespace vantrell
