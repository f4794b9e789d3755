#pragma once

#include <exception>
#include <utility>

#include "common/error.h"
#include "promise/promise.h"

namespace vantrell::network {

// Runs a call body at once on the calling thread with the new chain's Defer. An exception
// out of the body (a body that is not JSON, a type error in a reply or reader) rejects the
// chain with Error 400 and the exception's text, which every caller's fail step takes.
class HttpRpc {
 public:
  template <class Body>
  static promise::Promise execute(Body&& body) {
    return promise::makePromise([&body](const promise::Defer& defer) {
      try {
        body(defer);
      } catch (const std::exception& exception) {
        defer.reject(Error(400, exception.what()));
      }
    });
  }
};

}  // namespace vantrell::network
