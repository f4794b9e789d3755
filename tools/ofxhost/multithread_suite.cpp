#include <mutex>
#include <thread>
#include <vector>

#include "tools/ofxhost/handle.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

struct Mutex : HandleTag<0x4d555458> {
  std::recursive_mutex mutex;
};

thread_local unsigned int thread_index = 0;
thread_local bool spawned = false;

unsigned int cpu_count() { return std::max(1u, std::thread::hardware_concurrency()); }

OfxStatus multi_thread(OfxThreadFunctionV1 function, unsigned int count, void* argument) {
  if (function == nullptr) return kOfxStatErrValue;
  if (count == 0) count = cpu_count();
  if (count == 1) {
    function(0, 1, argument);
    return kOfxStatOK;
  }
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned int i = 0; i < count; ++i) {
    threads.emplace_back([=] {
      thread_index = i;
      spawned = true;
      function(i, count, argument);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return kOfxStatOK;
}

OfxStatus num_cpus(unsigned int* count) {
  if (count == nullptr) return kOfxStatErrValue;
  *count = cpu_count();
  return kOfxStatOK;
}

OfxStatus index(unsigned int* value) {
  if (value == nullptr) return kOfxStatErrValue;
  *value = thread_index;
  return kOfxStatOK;
}

int is_spawned() { return spawned ? 1 : 0; }

OfxStatus mutex_create(OfxMutexHandle* handle, int lock_count) {
  if (handle == nullptr) return kOfxStatErrValue;
  auto* mutex = new Mutex;
  for (int i = 0; i < lock_count; ++i) mutex->mutex.lock();
  *handle = reinterpret_cast<OfxMutexHandle>(mutex);
  return kOfxStatOK;
}

OfxStatus mutex_destroy(const OfxMutexHandle handle) {
  auto* mutex = from_handle<Mutex>(handle);
  if (mutex == nullptr) return kOfxStatErrBadHandle;
  delete mutex;
  return kOfxStatOK;
}

OfxStatus mutex_lock(const OfxMutexHandle handle) {
  auto* mutex = from_handle<Mutex>(handle);
  if (mutex == nullptr) return kOfxStatErrBadHandle;
  mutex->mutex.lock();
  return kOfxStatOK;
}

OfxStatus mutex_unlock(const OfxMutexHandle handle) {
  auto* mutex = from_handle<Mutex>(handle);
  if (mutex == nullptr) return kOfxStatErrBadHandle;
  mutex->mutex.unlock();
  return kOfxStatOK;
}

OfxStatus mutex_try_lock(const OfxMutexHandle handle) {
  auto* mutex = from_handle<Mutex>(handle);
  if (mutex == nullptr) return kOfxStatErrBadHandle;
  return mutex->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
}

const OfxMultiThreadSuiteV1 kSuite = {multi_thread, num_cpus,      index,        is_spawned,    mutex_create,
                                      mutex_destroy, mutex_lock,    mutex_unlock, mutex_try_lock};

}  // namespace

const OfxMultiThreadSuiteV1* multithread_suite() { return &kSuite; }

}  // namespace vantrell::ofxhost
