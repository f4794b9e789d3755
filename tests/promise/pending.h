#pragma once

#include <optional>

#include "promise/promise.h"

namespace promise::testing {

// A chain left pending, with its Defer kept to settle it later.
struct Pending {
  Pending() : promise(makePromise([this](Defer& d) { defer = d; })) {}
  std::optional<Defer> defer;
  Promise promise;
};

}  // namespace promise::testing
