/*
 * Judges an id by its characters alone.
 */
#include "src/container/safe_id.h"

namespace vantrell::platform {

bool is_safe_id(std::string_view id) noexcept {
  if (id.empty() || id.front() == '.') return false;
  // The length 3 keeps the NUL in the searched set.
  if (id.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return id.find("..") == std::string_view::npos;
}

}  // namespace vantrell::platform
