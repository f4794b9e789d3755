#pragma once

#include <stdexcept>
#include <string>

#include "ofx/api/ofx_core.h"

namespace OFX {

// The name of a status code ("kOfxStatErrValue"), or "kOfxStatUnknown(<n>)" for a code
// outside the standard set.
std::string statusName(OfxStatus status);

// Throws for a failed suite call: std::bad_alloc for kOfxStatErrMemory, Exception::Suite
// for every other status but kOfxStatOK and kOfxStatReplyDefault.
void checkStatus(OfxStatus status);

namespace Exception {

// A suite call or the plug-in raised an OFX status; what() is the status name.
class Suite : public std::runtime_error {
 public:
  explicit Suite(OfxStatus status);
  OfxStatus status() const { return status_; }

 private:
  OfxStatus status_;
};

// The host lacks something the plug-in needs; reported as kOfxStatErrMissingHostFeature.
class HostInadequate : public std::runtime_error {
 public:
  explicit HostInadequate(const std::string& what) : std::runtime_error(what) {}
};

// A parameter was fetched as a type other than the one it was defined with.
class TypeRequest : public std::logic_error {
 public:
  explicit TypeRequest(const std::string& what) : std::logic_error(what) {}
};

}  // namespace Exception

namespace Private {

// The status an action reports for the exception being handled: HostInadequate gives
// kOfxStatErrMissingHostFeature, std::bad_alloc kOfxStatErrMemory, Suite its own status and
// anything else kOfxStatFailed. Call only inside a catch block.
OfxStatus statusOfCurrentException() noexcept;

// Runs an action body that returns its status; no exception leaves.
template <class Body>
OfxStatus runAction(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return statusOfCurrentException();
  }
}

}  // namespace Private
}  // namespace OFX
