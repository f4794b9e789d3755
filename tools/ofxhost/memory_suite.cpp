#include <cstdlib>
#include <mutex>
#include <set>

#include "tools/ofxhost/host.h"
#include "tools/ofxhost/allocations.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

// Live allocations of both the memory suite and the image-memory calls, so that a free of
// anything else is refused.
class Allocations {
 public:
  void* allocate(size_t bytes) {
    void* data = std::malloc(bytes == 0 ? 1 : bytes);
    if (data != nullptr) {
      std::lock_guard lock(mutex_);
      live_.insert(data);
    }
    return data;
  }
  bool release(void* data) {
    std::lock_guard lock(mutex_);
    if (live_.erase(data) == 0) return false;
    std::free(data);
    return true;
  }
  bool contains(void* data) {
    std::lock_guard lock(mutex_);
    return live_.contains(data);
  }

 private:
  std::mutex mutex_;
  std::set<void*> live_;
};

Allocations& allocations() {
  static Allocations instance;
  return instance;
}

}  // namespace

void* host_allocate(size_t bytes) { return allocations().allocate(bytes); }
bool host_release(void* data) { return allocations().release(data); }
bool host_owns(void* data) { return allocations().contains(data); }

namespace {

OfxStatus fault(const char* text, OfxStatus status) {
  if (Host* host = Host::current()) host->record_fault(text);
  return status;
}

OfxStatus memory_alloc(void* /*handle*/, size_t bytes, void** data) {
  if (data == nullptr) return fault("memoryAlloc without a result pointer", kOfxStatErrValue);
  *data = host_allocate(bytes);
  return *data != nullptr ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus memory_free(void* data) {
  return host_release(data) ? kOfxStatOK
                                     : fault("memoryFree of memory the host did not allocate", kOfxStatErrBadHandle);
}

}  // namespace

namespace {
const OfxMemorySuiteV1 kSuite = {memory_alloc, memory_free};
}  // namespace

const OfxMemorySuiteV1* memory_suite() { return &kSuite; }

}  // namespace vantrell::ofxhost
