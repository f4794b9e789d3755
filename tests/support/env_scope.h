#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

#include "common/env.h"

namespace vantrell::testing {

// Sets an environment variable (or unsets it, for no value) until the end of the scope,
// then puts back what it held.
class EnvScope {
 public:
  EnvScope(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)), saved_(get_env(name_)) {
    assign(value);
  }
  ~EnvScope() { assign(saved_); }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  void assign(const std::optional<std::string>& value) {
    value ? ::setenv(name_.c_str(), value->c_str(), 1) : ::unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace vantrell::testing
