#pragma once

#include <stdexcept>
#include <string>

namespace vantrell::texture {

// A texture could not be allocated on the device (out of memory or resources).
class memory_exception : public std::runtime_error {
 public:
  explicit memory_exception(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vantrell::texture
