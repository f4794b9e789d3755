#pragma once

#include <utility>

#include "promise/promise.h"

namespace promise {

// A promise resolved from the start with the arguments (as Defer::resolve packs them).
template <class... Args>
Promise resolve(Args&&... args) {
  return makePromise([&](Defer& defer) { defer.resolve(std::forward<Args>(args)...); });
}

// A promise rejected from the start: one vantrell::Error gives a one-element list, one any
// stays as it is.
template <class... Args>
Promise reject(Args&&... args) {
  return makePromise([&](Defer& defer) { defer.reject(std::forward<Args>(args)...); });
}

}  // namespace promise
