#include <cstdarg>
#include <cstring>

#include "tools/ofxhost/host.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

// The plug-in hands its text over as "%s" and one argument. Any other format is recorded
// as a fault and kept verbatim: the host never interprets a plug-in's format.
OfxStatus record(bool persistent, const char* type, const char* id, const char* format, va_list args) {
  Host* host = Host::current();
  if (host == nullptr) return kOfxStatFailed;
  if (type == nullptr || format == nullptr) {
    host->record_fault("message without type or format");
    return kOfxStatErrValue;
  }
  Message message{type, id != nullptr ? id : "", "", persistent};
  if (std::strcmp(format, "%s") == 0) {
    const char* text = va_arg(args, const char*);
    message.text = text != nullptr ? text : "";
  } else {
    host->record_fault(std::string("message format \"") + format + "\" is not \"%s\"");
    message.text = format;
  }
  host->record_message(std::move(message));
  return kOfxStatOK;
}

OfxStatus message(void* /*handle*/, const char* type, const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const OfxStatus status = record(false, type, id, format, args);
  va_end(args);
  return status;
}

OfxStatus persistent_message(void* /*handle*/, const char* type, const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const OfxStatus status = record(true, type, id, format, args);
  va_end(args);
  return status;
}

OfxStatus clear_persistent(void* /*handle*/) {
  Host* host = Host::current();
  if (host == nullptr) return kOfxStatFailed;
  host->clear_persistent_messages();
  return kOfxStatOK;
}

const OfxMessageSuiteV1 kSuiteV1 = {message};
const OfxMessageSuiteV2 kSuiteV2 = {message, persistent_message, clear_persistent};

}  // namespace

const OfxMessageSuiteV1* message_suite_v1() { return &kSuiteV1; }
const OfxMessageSuiteV2* message_suite_v2() { return &kSuiteV2; }

}  // namespace vantrell::ofxhost
