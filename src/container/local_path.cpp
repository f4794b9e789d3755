/*
 * Checks a path by its text alone, component by component.
 */
#include "src/container/local_path.h"

namespace vantrell {

bool is_safe_local_path(std::string_view path) noexcept {
  if (path.size() < 2 || path[0] != '/' || path[1] == '/') return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return false;
  }
  std::string_view rest = path.substr(1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    // The last component is compared too, before the loop ends: "/a/.." is refused, "/a/..b"
    // passes.
    if (rest.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace vantrell
