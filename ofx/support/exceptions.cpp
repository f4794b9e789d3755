/*
 * Carries failures between OFX status codes and C++ exceptions. A failed suite call becomes an
 * exception in checkStatus, passes up through the code that made the call, and becomes a status
 * again in statusOfCurrentException when the action ends. Memory failures travel as
 * std::bad_alloc, so one from the host and one from C++ give the same code.
 */
#include "ofx/support/exceptions.h"

#include <new>

#include "ofx/api/ofx_image_effect.h"

namespace OFX {

std::string statusName(OfxStatus status) {
  switch (status) {
    case kOfxStatOK: return "kOfxStatOK";
    case kOfxStatFailed: return "kOfxStatFailed";
    case kOfxStatErrFatal: return "kOfxStatErrFatal";
    case kOfxStatErrUnknown: return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature: return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported: return "kOfxStatErrUnsupported";
    case kOfxStatErrExists: return "kOfxStatErrExists";
    case kOfxStatErrFormat: return "kOfxStatErrFormat";
    case kOfxStatErrMemory: return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle: return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex: return "kOfxStatErrBadIndex";
    case kOfxStatErrValue: return "kOfxStatErrValue";
    case kOfxStatReplyYes: return "kOfxStatReplyYes";
    case kOfxStatReplyNo: return "kOfxStatReplyNo";
    case kOfxStatReplyDefault: return "kOfxStatReplyDefault";
    case kOfxStatErrImageFormat: return "kOfxStatErrImageFormat";
    default: return "kOfxStatUnknown(" + std::to_string(status) + ")";
  }
}

// kOfxStatReplyYes and kOfxStatReplyNo throw here too, so a call that may answer with them needs
// its status read directly.
void checkStatus(OfxStatus status) {
  if (status == kOfxStatOK || status == kOfxStatReplyDefault) return;
  if (status == kOfxStatErrMemory) throw std::bad_alloc();
  throw Exception::Suite(status);
}

Exception::Suite::Suite(OfxStatus status) : std::runtime_error(statusName(status)), status_(status) {}

OfxStatus Private::statusOfCurrentException() noexcept {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type; with
    // none being handled, this would end the process.
    throw;
  } catch (const Exception::HostInadequate&) {
    return kOfxStatErrMissingHostFeature;
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;
  } catch (const Exception::Suite& error) {
    // A success code raised as an error still ends the action as a failure.
    const OfxStatus status = error.status();
    return status == kOfxStatOK || status == kOfxStatReplyDefault ? kOfxStatFailed : status;
  } catch (...) {
    return kOfxStatFailed;
  }
}

}  // namespace OFX
