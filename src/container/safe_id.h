#pragma once

#include <string_view>

namespace vantrell::platform {

// Whether an id from outside (a profile id from the service or a store, a container id from
// the command line) may become a file or folder name: not empty, no '/' or '\', no "..",
// no NUL and no leading '.'.
bool is_safe_id(std::string_view id) noexcept;

}  // namespace vantrell::platform
