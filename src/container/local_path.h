#pragma once

#include <string_view>

namespace vantrell {

// Whether a stored local_path (from service data) names a file below the storage root when
// appended to it: one leading '/' and then a relative path ("/LUTs/film/<id>.mlut") with no
// empty first component, no ".." component, no '\' and no NUL.
bool is_safe_local_path(std::string_view path) noexcept;

}  // namespace vantrell
